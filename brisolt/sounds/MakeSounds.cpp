// Writes the terminal's event sounds into a folder: short 16-bit mono PCM WAV files, each a few
// tones with a soft start and end, so that every sound the settings name exists and plays.
//
//   quill_make_sounds FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Samples per second; with 16-bit mono samples, the byte rate written in the header is twice this,
// 44100.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// One step of a sound; a hertz of 0 writes zero samples for its whole length.
struct Tone {
    double hertz; // 0: silence
    double seconds;
};

struct Sound {
    const char* file;
    std::vector<Tone> tones;
};

void put16(std::string& out, uint16_t v)
{
    out += char(v & 0xff);
    out += char(v >> 8);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

// Builds a whole WAV file in memory: first all the tones' samples one after another, then a
// 44-byte header whose RIFF size is 36 plus the data bytes.
std::string wav(const std::vector<Tone>& tones)
{
    std::vector<int16_t> samples;
    for (const Tone& tone : tones) {
        const int count = int(tone.seconds * kRate);
        // The ramps last at most 10 ms and at most a quarter of the tone: 0.12 s gives 2646
        // samples and a fade of min(661, 220) = 220.
        const int fade = std::min(count / 4, kRate / 100);
        for (int i = 0; i < count; ++i) {
            double envelope = 1.0;
            if (i < fade)
                envelope = double(i) / fade;
            else if (i >= count - fade)
                envelope = double(count - i) / fade;
            // Each tone starts again at phase 0 and is scaled to 0.35 of full range, so its peaks
            // stay near ±11468.
            const double value = tone.hertz > 0 ? std::sin(2 * kPi * tone.hertz * i / kRate) * envelope * 0.35 : 0.0;
            samples.push_back(int16_t(std::lround(value * 32767)));
        }
    }
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    put32(out, 36 + bytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, bytes);
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        // Exit code 2 means wrong arguments and 1 means a file could not be written; the sounds
        // after the failing one are not made.
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<Sound> sounds = {
        {"startModern.wav", {{523.25, 0.12}, {659.25, 0.12}, {783.99, 0.2}}},
        {"logout.wav", {{783.99, 0.12}, {659.25, 0.12}, {523.25, 0.2}}},
        {"GetPrice.wav", {{880.0, 0.08}}},
        {"ConfPlus.wav", {{659.25, 0.1}, {987.77, 0.18}}},
        {"ConfMinus.wav", {{392.0, 0.1}, {261.63, 0.22}}},
        {"mail.wav", {{1046.5, 0.07}, {0, 0.05}, {1046.5, 0.07}}},
        {"ConfDeal.wav", {{698.46, 0.15}}},
        {"Doing.wav", {{587.33, 0.06}, {0, 0.04}, {587.33, 0.06}, {0, 0.04}, {587.33, 0.06}}},
    };
    for (const Sound& sound : sounds) {
        const std::string path = folder + "/" + sound.file;
        const std::string temporary = path + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            const std::string data = wav(sound.tones);
            out.write(data.data(), std::streamsize(data.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
                return 1;
            }
        }
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
