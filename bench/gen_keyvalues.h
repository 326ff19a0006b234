/*
 * Builds its text in memory and reads no file. One function fills a fixed manifest with an id and
 * a name; the other draws ids and names from a generator the caller seeds and appends whole
 * manifests until the asked size is reached. Nothing is kept between calls, so the same size and
 * seed give the same text again.
 */
#pragma once
// Seeded generators of KeyValues text for the benchmarks.
#include <cstdint>
#include <random>
#include <string>

namespace vorlamix::bench {

// One app manifest as Steam writes it today (about 47 lines).
inline std::string TypicalManifest(int appId, const std::string& name) {
  // The id also forms the depot ids by an added digit: app 400 gets depots 4001 and 4002, and 4000
  // as the second one's dlcappid.
  const std::string id = std::to_string(appId);
  // The name goes in unescaped, so it must hold no quote or backslash.
  return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + id + "\"\n\t\"universe\"\t\t\"1\"\n\t\"LauncherPath\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\\\\steam.exe\"\n"
         "\t\"name\"\t\t\"" + name + "\"\n\t\"StateFlags\"\t\t\"4\"\n\t\"installdir\"\t\t\"" + name + "\"\n"
         "\t\"LastUpdated\"\t\t\"1712345678\"\n\t\"LastPlayed\"\t\t\"1712349999\"\n\t\"SizeOnDisk\"\t\t\"12884901888\"\n"
         "\t\"StagingSize\"\t\t\"0\"\n\t\"buildid\"\t\t\"13654321\"\n\t\"LastOwner\"\t\t\"76561198000000000\"\n"
         "\t\"DownloadType\"\t\t\"1\"\n\t\"UpdateResult\"\t\t\"0\"\n\t\"BytesToDownload\"\t\t\"0\"\n\t\"BytesDownloaded\"\t\t\"0\"\n"
         "\t\"BytesToStage\"\t\t\"0\"\n\t\"BytesStaged\"\t\t\"0\"\n\t\"TargetBuildID\"\t\t\"0\"\n\t\"AutoUpdateBehavior\"\t\t\"0\"\n"
         "\t\"AllowOtherDownloadsWhileRunning\"\t\t\"0\"\n\t\"ScheduledAutoUpdate\"\t\t\"0\"\n"
         "\t\"InstalledDepots\"\n\t{\n\t\t\"" + id + "1\"\n\t\t{\n\t\t\t\"manifest\"\t\t\"7654321098765432101\"\n"
         "\t\t\t\"size\"\t\t\"12884901888\"\n\t\t}\n\t\t\"" + id + "2\"\n\t\t{\n\t\t\t\"manifest\"\t\t\"1234567890123456789\"\n"
         "\t\t\t\"size\"\t\t\"1048576\"\n\t\t\t\"dlcappid\"\t\t\"" + id + "0\"\n\t\t}\n\t}\n"
         "\t\"SharedDepots\"\n\t{\n\t\t\"228988\"\t\t\"228980\"\n\t\t\"228990\"\t\t\"228980\"\n\t}\n"
         "\t\"UserConfig\"\n\t{\n\t\t\"language\"\t\t\"english\"\n\t}\n"
         "\t\"MountedConfig\"\n\t{\n\t\t\"language\"\t\t\"english\"\n\t}\n}\n";
}

// About `bytes` of KeyValues text: many top-level sections in the shape of
// manifests and library lists, with random ids, names and sizes.
inline std::string LargeKeyValues(size_t bytes, uint32_t seed) {
  std::mt19937 random(seed);
  const char* words[] = {"Portal", "Team", "Fortress", "Counter", "Strike", "Half", "Life", "Dota", "Left", "Dead",
                         "Civilization", "Stardew", "Valley", "Hollow", "Knight", "Factorio", "Terraria", "Rim", "World"};
  std::string out;
  // The loop overshoots by less than one manifest; the spare 4096 bytes take it without a
  // reallocation.
  out.reserve(bytes + 4096);
  while (out.size() < bytes) {
    // 19 is the number of words above: change both together. A name gets one to three words.
    std::string name = words[random() % 19];
    for (int w = int(random() % 3); w > 0; --w) name += std::string(" ") + words[random() % 19];
    out += TypicalManifest(int(random() % 2000000), name);
  }
  return out;
}

} // namespace vorlamix::bench
