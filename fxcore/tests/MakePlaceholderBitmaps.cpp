// Writes the two placeholder test bitmaps into the folder given as the only argument:
//   wide.bmp  8x4, 24 bits, bottom-up; column x has blue = 10 * x, row y green = 10 * y
//   tall.bmp  4x8, the same rule
// so that a crop can be read back from the pixels.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool WriteBitmap(const std::string& path, int width, int height) {
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + stride * height);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);  // bottom-up
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            out.push_back(static_cast<std::uint8_t>(10 * x));    // blue
            out.push_back(static_cast<std::uint8_t>(10 * row));  // green
            out.push_back(200);                                  // red
        }
        for (int pad = width * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::string folder = argv[1];
    return WriteBitmap(folder + "/wide.bmp", 8, 4) && WriteBitmap(folder + "/tall.bmp", 4, 8) ? 0 : 1;
}
