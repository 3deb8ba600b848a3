// Feeds arbitrary bytes to the drive file reader, as a shared or damaged drive file may hold: it
// must refuse them or read a drive that keeps the file's promises, writes back to the same
// text, and replays without a crash or a number that is not finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "opponents/drive_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Finite(const zx::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = zx::ParseDriveText(text);
  if (!read) return 0;
  const zx::DriveFile& d = read.value();
  const zx::Drive& p = d.points;
  Check(p.size() >= 2 && p.size() <= zx::DriveFile::kMaxPoints);
  for (size_t i = 1; i < p.size(); ++i) Check(p[i].t >= p[i - 1].t);
  Check(!d.finishTime || *d.finishTime <= p.back().t);

  std::string written = zx::WriteDriveText(d);
  auto again = zx::ParseDriveText(written);
  Check(again.ok());
  Check(zx::WriteDriveText(again.value()) == written);

  const float span = p.back().t - p.front().t;
  for (float f : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f}) {
    float T = p.front().t + span * f;
    zx::ghost::Steer s = zx::ghost::Follow(p, T, {p[0].x, p[0].y, 0}, {1, 0, 0}, {0, 1, 0}, 0.15f);
    Check(Finite(s.velocity) && Finite(s.look) && Finite(s.up));
  }
  return 0;
}
