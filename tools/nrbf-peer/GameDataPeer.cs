// A second, independent writer and reader of the save file: the .NET runtime's own
// BinaryFormatter on the game's GameData record. It checks that the game's streams are what a
// real BinaryFormatter writes and reads, and it makes the test streams in tests/fixtures/save.
//
//   mono peer.exe read IN [AGAIN]     deserialises IN, prints its library and members (the text
//                                     form below); with AGAIN, serialises the object it read there
//   mono peer.exe write OUT [LIBRARY] serialises the record given on standard input into OUT, as a
//                                     GameData of LIBRARY: "Vovodevoru" (the game's, default) or "peer"
//   mono peer.exe vectors DIR         writes the test streams into DIR
//
// Text form, one member a line in declaration order: `name=value`; booleans `true`/`false`; the
// respawn point as two numbers `x y`; strings in double quotes (\" \\ \n \t \uXXXX escapes, the
// rest as UTF-8) or `null`.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// The enums whose names the record stores, as the game declares them.
public class Game
{
    public enum GameScenes { Menu, Quarto, Tutorial, CorredorPrincipal, SalaElevador, SalaP3, CorredorServidor, CorredorMaquinas, FaseFinal }
}

public class PlayerController
{
    public enum hackLevel { Level_0, Level_1, Level_2 }
    public enum securityLevel { Level_0, Level_1, Level_2 }
}

class PeerError : Exception
{
    public PeerError(string message) : base(message) { }
}

static class GameDataPeer
{
    static readonly UTF8Encoding Utf8 = new UTF8Encoding(false, true);

    static int Main(string[] args)
    {
        try {
            if (args.Length >= 2 && args.Length <= 3 && args[0] == "read") return Read(args[1], args.Length == 3 ? args[2] : null);
            if (args.Length >= 2 && args.Length <= 3 && args[0] == "write") return Write(args[1], args.Length == 3 ? args[2] : "Vovodevoru");
            if (args.Length == 2 && args[0] == "vectors") return Vectors(args[1]);
            Console.Error.WriteLine("usage: peer.exe read IN [AGAIN] | write OUT [Vovodevoru|peer] | vectors DIR");
            return 2;
        } catch (PeerError e) {
            Console.Error.WriteLine("peer: " + e.Message);
            return 1;
        } catch (SerializationException e) {
            Console.Error.WriteLine("peer: BinaryFormatter refuses the stream: " + e.Message);
            return 1;
        } catch (Exception e) {
            Console.Error.WriteLine("peer: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }

    // --- reading ---

    static int Read(string path, string again)
    {
        object record;
        using (var file = File.OpenRead(path)) {
            record = new BinaryFormatter().Deserialize(file);
            if (file.Position != file.Length)
                throw new PeerError(path + ": " + (file.Length - file.Position) + " bytes after the message end");
        }
        Type type = record.GetType();
        if (type.FullName != "GameData") throw new PeerError(path + ": the root object is a " + type.FullName + ", not a GameData");

        var text = new StringBuilder();
        text.Append("library=").Append(type.Assembly.FullName).Append('\n');
        foreach (MemberInfo m in FormatterServices.GetSerializableMembers(type)) {
            var field = (FieldInfo)m;
            text.Append(field.Name).Append('=').Append(Format(field.GetValue(record))).Append('\n');
        }
        using (var stdout = new StreamWriter(Console.OpenStandardOutput(), Utf8)) stdout.Write(text.ToString());

        if (again != null) Save(again, record);
        return 0;
    }

    // Nine significant digits give every float back exactly. Mono writes negative zero as "0",
    // so its sign is added here (and read back in Parse).
    static string FormatSingle(float f)
    {
        if (f == 0 && float.IsNegativeInfinity(1 / f)) return "-0";
        return f.ToString("G9", CultureInfo.InvariantCulture);
    }

    static string Format(object value)
    {
        if (value == null) return "null";
        if (value is bool) return (bool)value ? "true" : "false";
        var singles = value as float[];
        if (singles != null) {
            var parts = new string[singles.Length];
            for (int i = 0; i < singles.Length; ++i) parts[i] = FormatSingle(singles[i]);
            return string.Join(" ", parts);
        }
        var s = value as string;
        if (s == null) throw new PeerError("a member of type " + value.GetType() + " has no text form");
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"' || c == '\\') b.Append('\\').Append(c);
            else if (c == '\n') b.Append("\\n");
            else if (c == '\t') b.Append("\\t");
            else if (c < 0x20 || c == 0x7F) b.Append("\\u").Append(((int)c).ToString("x4"));
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    // --- writing ---

    static int Write(string path, string library)
    {
        Type type;
        if (library == "peer") type = typeof(GameData);
        else if (library == "Vovodevoru") type = Assembly.Load("Vovodevoru").GetType("GameData", true);
        else throw new PeerError("unknown library \"" + library + "\" (Vovodevoru or peer)");

        string input;
        using (var stdin = new StreamReader(Console.OpenStandardInput(), Utf8)) input = stdin.ReadToEnd();
        var lines = new List<string>();
        foreach (string line in input.Split('\n'))
            if (line.Trim().Length > 0) lines.Add(line.TrimEnd('\r'));

        MemberInfo[] members = FormatterServices.GetSerializableMembers(type);
        if (lines.Count != members.Length)
            throw new PeerError("the record needs " + members.Length + " members, one a line; got " + lines.Count + " lines");
        object record = Activator.CreateInstance(type);
        for (int i = 0; i < members.Length; ++i) {
            var field = (FieldInfo)members[i];
            int eq = lines[i].IndexOf('=');
            string name = eq < 0 ? lines[i] : lines[i].Substring(0, eq);
            if (name != field.Name) throw new PeerError("line " + (i + 1) + " is \"" + name + "\"; member " + (i + 1) + " is " + field.Name);
            field.SetValue(record, Parse(field, lines[i].Substring(eq + 1)));
        }
        Save(path, record);
        return 0;
    }

    static object Parse(FieldInfo field, string text)
    {
        string what = field.Name + "=" + text;
        if (field.FieldType == typeof(bool)) {
            if (text == "true") return true;
            if (text == "false") return false;
            throw new PeerError(what + ": not true or false");
        }
        if (field.FieldType == typeof(float[])) {
            string[] parts = text.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
            var v = new float[parts.Length];
            for (int i = 0; i < parts.Length; ++i)
                if (parts[i] == "-0") v[i] = -0.0f;
                else if (!float.TryParse(parts[i], NumberStyles.Float, CultureInfo.InvariantCulture, out v[i]))
                    throw new PeerError(what + ": \"" + parts[i] + "\" is not a number");
            return v;
        }
        if (field.FieldType != typeof(string)) throw new PeerError(what + ": a member type the peer does not know");
        string s = text == "null" ? null : Unquote(what, text);
        // Enum values are stored by name; only the enums' own names are written.
        if (field.Name == "EnumGameScenes") return EnumName<Game.GameScenes>(what, s);
        if (field.Name == "hackLVL") return EnumName<PlayerController.hackLevel>(what, s);
        if (field.Name == "securityLVL") return EnumName<PlayerController.securityLevel>(what, s);
        // One object per distinct text, as the game's writer shares equal strings.
        return s == null ? null : string.Intern(s);
    }

    static string EnumName<E>(string what, string name)
    {
        if (name == null || !Enum.IsDefined(typeof(E), name)) throw new PeerError(what + ": not a value of " + typeof(E).FullName.Replace('+', '.'));
        return string.Intern(Enum.Parse(typeof(E), name).ToString());
    }

    static string Unquote(string what, string text)
    {
        if (text.Length < 2 || text[0] != '"' || text[text.Length - 1] != '"') throw new PeerError(what + ": a string goes in double quotes");
        var b = new StringBuilder();
        for (int i = 1; i < text.Length - 1; ++i) {
            char c = text[i];
            if (c != '\\') { b.Append(c); continue; }
            if (++i >= text.Length - 1) throw new PeerError(what + ": a lone backslash");
            switch (text[i]) {
                case '"': case '\\': b.Append(text[i]); break;
                case 'n': b.Append('\n'); break;
                case 't': b.Append('\t'); break;
                case 'u':
                    int code;
                    if (i + 4 > text.Length - 2 ||
                        !int.TryParse(text.Substring(i + 1, 4), NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture, out code))
                        throw new PeerError(what + ": a \\u escape needs four hex digits");
                    b.Append((char)code);
                    i += 4;
                    break;
                default: throw new PeerError(what + ": unknown escape \\" + text[i]);
            }
        }
        return b.ToString();
    }

    static void Save(string path, object record)
    {
        using (var file = File.Create(path)) new BinaryFormatter().Serialize(file, record);
    }

    // --- the test streams ---

    static GameData Record(Game.GameScenes area, float x, float y, string confiner,
                           PlayerController.hackLevel hack, PlayerController.securityLevel security)
    {
        return new GameData {
            respawnPosition = new[] { x, y },
            EnumGameScenes = string.Intern(area.ToString()),
            Confiner = confiner == null ? null : string.Intern(confiner),
            hackLVL = string.Intern(hack.ToString()),
            securityLVL = string.Intern(security.ToString()),
        };
    }

    static int Vectors(string dir)
    {
        Directory.CreateDirectory(dir);
        var all = new Dictionary<string, GameData>();

        // The record right after a new game, and a save in the lab of phase 2.
        all["new-game"] = Record(Game.GameScenes.Menu, -2.72f, -0.55f, "", PlayerController.hackLevel.Level_0, PlayerController.securityLevel.Level_0);
        GameData p3 = Record(Game.GameScenes.SalaP3, 118.25f, -3.5f, "Confiner 1", PlayerController.hackLevel.Level_2, PlayerController.securityLevel.Level_1);
        p3.InitialdialogueWasExecuted = p3.minigame1WasCompleted = p3.scenarioTutorialDoor = p3.scenarioP3_Lab = true;
        all["sala-p3"] = p3;

        // Every boolean true, `clicked` too (a reader ignores it).
        GameData flags = Record(Game.GameScenes.FaseFinal, 1234.5f, -67.25f, "Confiner Final", PlayerController.hackLevel.Level_2, PlayerController.securityLevel.Level_2);
        foreach (FieldInfo f in typeof(GameData).GetFields())
            if (f.FieldType == typeof(bool)) f.SetValue(flags, true);
        all["all-flags"] = flags;

        all["null-confiner"] = Record(Game.GameScenes.Tutorial, -2.72f, -0.55f, null, PlayerController.hackLevel.Level_0, PlayerController.securityLevel.Level_0);

        // Over 127 bytes of UTF-8, so its length takes two bytes; accents, CJK and a character
        // outside the basic plane (a surrogate pair in .NET, four bytes in UTF-8).
        all["long-confiner"] = Record(Game.GameScenes.CorredorServidor, 57.125f, 2.5f,
            "Confinador do Corredor do Servidor — seção de manutenção nº 3, ação «não passe»: " +
            "ÀÉÎÕÜ àéîõü çÇ ñ ß € 日本語の部屋 \U0001F512 fim",
            PlayerController.hackLevel.Level_1, PlayerController.securityLevel.Level_2);

        // Every area, and across them every pair of hack and security levels.
        var areas = (Game.GameScenes[])Enum.GetValues(typeof(Game.GameScenes));
        for (int i = 0; i < areas.Length; ++i)
            all["area-" + areas[i]] = Record(areas[i], 10.5f * i, -0.25f * i, "Confiner " + (i + 1),
                                              (PlayerController.hackLevel)(i % 3), (PlayerController.securityLevel)(i / 3));

        foreach (var v in all) Save(Path.Combine(dir, v.Key + ".file"), v.Value);
        return 0;
    }
}
