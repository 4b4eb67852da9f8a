// Clips for the media tests, made on first use by the ffmpeg command from its lavfi sources in a
// temporary folder of the process (never stored with the sources).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace media_clips {

inline const std::filesystem::path& folder() {
  // Removed when the process ends.
  struct owned {
    std::filesystem::path dir;
    owned() : dir(std::filesystem::temp_directory_path() / ("media-clips-" + std::to_string(getpid()))) {
      std::filesystem::create_directories(dir);
    }
    ~owned() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  };
  static owned made;
  return made.dir;
}

// Runs ffmpeg with the arguments (inputs and options) writing `name` in the folder; the path, or
// empty when ffmpeg failed.
inline std::string make(const std::string& name, const std::string& args) {
  std::filesystem::path out = folder() / name;
  if (std::filesystem::exists(out)) return out.string();
  std::string command = "ffmpeg -nostdin -y -loglevel error " + args + " '" + out.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  return out.string();
}

// One colour (0xRRGGBB) for `seconds`, stored raw in the pixel format (made in RGB first, so the
// size is kept even when it is odd).
inline std::string solid(const std::string& pixel_format, const std::string& colour, int w = 64, int h = 48,
                         double seconds = 1, int rate = 25) {
  return make("solid-" + pixel_format + "-" + colour + "-" + std::to_string(w) + "x" + std::to_string(h) + "-" +
                  std::to_string(int(seconds * 1000)) + "-" + std::to_string(rate) + ".nut",
              "-f lavfi -i color=c=0x" + colour + ":s=" + std::to_string(w) + "x" + std::to_string(h) +
                  ":r=" + std::to_string(rate) + ":d=" + std::to_string(seconds) +
                  ",format=rgb24 -pix_fmt " + pixel_format +
                  " -c:v rawvideo");
}

// A test pattern, MPEG-4 in Matroska, with a sine soundtrack when asked.
inline std::string pattern(double seconds, bool sound, int w = 64, int h = 48) {
  std::string s = std::to_string(seconds);
  return make("pattern-" + std::to_string(int(seconds * 1000)) + (sound ? "-sound" : "") + "-" + std::to_string(w) +
                  "x" + std::to_string(h) + ".mkv",
              "-f lavfi -i testsrc=s=" + std::to_string(w) + "x" + std::to_string(h) + ":r=25:d=" + s +
                  (sound ? " -f lavfi -i sine=frequency=440:duration=" + s + " -c:a pcm_s16le" : "") +
                  " -pix_fmt yuv420p -c:v mpeg4");
}

}  // namespace media_clips
