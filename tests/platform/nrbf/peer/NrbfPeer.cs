// An independent check of our save streams against the runtime's own binary serializer.
//   check FILE EXPECTED   deserialize a store we wrote and compare it with EXPECTED
//   write DIR             serialize a store (store.dat) and a legacy-style record (legacy.dat)
// EXPECTED holds the library name, the class name, the pair count, then one line per pair:
// the key and the value as hex of their UTF-8 bytes, separated by a space.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

public class LocalDataManager {
  [Serializable]
  public class SerializableData {
    public string[] Keys;
    public string[] Values;
  }
}

[Serializable]
public class SmallClass {
  public int id;
  public List<int> values;
}

[Serializable]
public class LegacyRecord {
  public int coins;
  public float nitroLevel;
  public List<int> ints;
  public List<bool> bools;
  public List<float> floats;
  public int[] intArray;
  public float[] floatArray;
  public bool[] boolArray;
  public List<SmallClass> parts;
}

// Our stream names the game's library; bind its store class to ours and note what was asked.
sealed class StoreBinder : SerializationBinder {
  public string Library = "(not asked)";
  public string ClassName = "(not asked)";

  public override Type BindToType(string assemblyName, string typeName) {
    if (typeName != "LocalDataManager+SerializableData") return null;
    Library = assemblyName;
    ClassName = typeName;
    return typeof(LocalDataManager.SerializableData);
  }
}

static class NrbfPeer {
  static int Main(string[] args) {
    try {
      if (args.Length == 3 && args[0] == "check") return Check(args[1], args[2]);
      if (args.Length == 2 && args[0] == "write") return Write(args[1]);
      Console.Error.WriteLine("usage: NrbfPeer check FILE EXPECTED | write DIR");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine("peer failed: " + e);
      return 1;
    }
  }

  static string FromHex(string hex) {
    var bytes = new byte[hex.Length / 2];
    for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
    return new UTF8Encoding(false, true).GetString(bytes);
  }

  static void Expect(List<string> problems, string what, string expected, string actual) {
    if (expected != actual) problems.Add(what + ": expected \"" + expected + "\", got \"" + actual + "\"");
  }

  static int Check(string file, string expectedFile) {
    string[] lines = File.ReadAllLines(expectedFile, Encoding.UTF8);
    var binder = new StoreBinder();
    var formatter = new BinaryFormatter();
    formatter.Binder = binder;
    object root;
    using (var stream = File.OpenRead(file)) root = formatter.Deserialize(stream);

    var problems = new List<string>();
    Expect(problems, "library", lines[0], binder.Library);
    Expect(problems, "class", lines[1], binder.ClassName);
    var data = root as LocalDataManager.SerializableData;
    int count = int.Parse(lines[2]);
    if (data == null) {
      problems.Add("root is " + root.GetType());
    } else if (data.Keys == null || data.Values == null || data.Keys.Length != count || data.Values.Length != count) {
      problems.Add("expected " + count + " keys and values");
    } else {
      for (int i = 0; i < count; ++i) {
        string[] pair = lines[3 + i].Split(' ');
        Expect(problems, "key " + i, FromHex(pair[0]), data.Keys[i]);
        Expect(problems, "value " + i, FromHex(pair[1]), data.Values[i]);
      }
    }
    foreach (string problem in problems) Console.Error.WriteLine(problem);
    if (problems.Count > 0) return 1;
    Console.WriteLine("ok " + count + " pairs");
    return 0;
  }

  static void Serialize(string path, object root) {
    using (var stream = new FileStream(path, FileMode.Create)) new BinaryFormatter().Serialize(stream, root);
  }

  static int Write(string dir) {
    // Equal literals are one string object, so the serializer writes repeats as references,
    // here within the values and from the values back to a key.
    var store = new LocalDataManager.SerializableData();
    store.Keys = new string[] { "coins", "notes", "empty", "text", "nothing", "again" };
    store.Values = new string[] { "1000", "1000", "", "Zo\u00eb \u2013 \u65e5\u672c \U0001F600", null, "coins" };

    var legacy = new LegacyRecord();
    legacy.coins = 1200;
    legacy.nitroLevel = 0.75f;
    legacy.ints = new List<int> { 0, -2, 5, int.MaxValue, int.MinValue };
    legacy.bools = new List<bool> { true, false, true };
    legacy.floats = new List<float> { 0.5f, -1f, 0.1f, float.MaxValue, float.Epsilon, -0.0f };
    legacy.intArray = new int[] { 7, -7, 0 };
    legacy.floatArray = new float[] { 1.25f, -0.001f };
    legacy.boolArray = new bool[] { false, true };
    legacy.parts = new List<SmallClass> {
      new SmallClass { id = 0, values = new List<int> { 0, -2, -2 } },
      new SmallClass { id = 3, values = new List<int>() },
      new SmallClass { id = -1, values = new List<int> { 9 } },
    };

    Serialize(Path.Combine(dir, "store.dat"), store);
    Serialize(Path.Combine(dir, "legacy.dat"), legacy);
    Console.WriteLine("wrote store.dat and legacy.dat");
    return 0;
  }
}
