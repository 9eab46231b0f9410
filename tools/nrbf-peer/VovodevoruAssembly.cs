// The game's own library as its save streams name it: "Vovodevoru, Version=1.0.0.0,
// Culture=neutral, PublicKeyToken=null". Built from the same GameData.cs as the peer.
using System.Reflection;

[assembly: AssemblyTitle("Vovodevoru")]
[assembly: AssemblyVersion("1.0.0.0")]
