// The save record as the game declares it. BinaryFormatter writes the fields in declaration
// order and checks the class name and every member name and type when it reads a stream, so this
// must stay exactly the game's record: no namespace, these names, these types, this order.
using System;

[Serializable]
public class GameData
{
    public float[] respawnPosition;
    public string EnumGameScenes;
    public bool foreverRunSystemActivated;
    public bool clicked;
    public bool InitialdialogueWasExecuted;
    public bool InitialPhase02dialogueWasExecuted;
    public bool minigame1WasCompleted;
    public bool minigame2WasCompleted;
    public bool needToChangeConfinerOnServerRoom;
    public string Confiner;
    public string hackLVL;
    public string securityLVL;
    public bool scenarioTutorialDoor;
    public bool scenarioP3_Lab;
    public bool scenarioElevator1;
    public bool scenarioPuzzleDoor;
    public bool scenarioArmoredDoorLevel1;
    public bool scenarioArmoredDoorLevel2;
    public bool scenarioArmoredDoorLevel3;
    public bool scenarioDoorToPhase03;
}
