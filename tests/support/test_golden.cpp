#include "test_golden.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include <filesystem>

#include "platform/files.h"
#include "test_files.h"

namespace {

const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger pictures are refused when read, so that a damaged header cannot ask
// for gigabytes.
const int PNG_MAX_SIDE = 16384;

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(value >> shift));
}

uint32_t get32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32(out, (uint32_t)data.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, (uInt)(out.size() - start));
    put32(out, (uint32_t)crc);
}

int paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes the row filters in place: `rows` holds each row's filter byte and
// then its `stride` bytes.
bool unfilter(std::vector<uint8_t>& rows, int height, size_t stride, int bpp)
{
    for (int y = 0; y < height; y++) {
        uint8_t* row = rows.data() + (size_t)y * (stride + 1);
        const uint8_t* up = y > 0 ? row - (stride + 1) + 1 : nullptr;
        uint8_t filter = row[0];
        uint8_t* p = row + 1;
        for (size_t i = 0; i < stride; i++) {
            int a = i >= (size_t)bpp ? p[i - bpp] : 0;
            int b = up ? up[i] : 0;
            int c = up && i >= (size_t)bpp ? up[i - bpp] : 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                p[i] = (uint8_t)(p[i] + a);
                break;
            case 2:
                p[i] = (uint8_t)(p[i] + b);
                break;
            case 3:
                p[i] = (uint8_t)(p[i] + (a + b) / 2);
                break;
            case 4:
                p[i] = (uint8_t)(p[i] + paeth(a, b, c));
                break;
            default:
                return false;
            }
        }
    }
    return true;
}

// The picture's file name part and its folder under tests/.
void split_name(const std::string& name, std::string* folder, std::string* picture)
{
    size_t slash = name.rfind('/');
    *folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    *picture = slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string hex_colour(const TestPicture& p, int x, int y)
{
    const uint8_t* c = &p.rgb[((size_t)y * p.width + x) * 3];
    char text[16];
    snprintf(text, sizeof text, "#%02X%02X%02X", c[0], c[1], c[2]);
    return text;
}

bool write_png(const std::string& path, const TestPicture& picture)
{
    std::vector<uint8_t> png = test_png_encode(picture);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
    return fclose(file) == 0 && written;
}

bool accepting()
{
    const char* accept = getenv("CV_ACCEPT_GOLDEN");
    return accept && strcmp(accept, "1") == 0;
}

}  // namespace

TestPicture vram_picture(VramRect rect)
{
    TestPicture picture;
    if (rect.w <= 0 || rect.h <= 0)
        return picture;
    picture.width = rect.w;
    picture.height = rect.h;
    picture.rgb.resize((size_t)rect.w * rect.h * 3);
    uint8_t* out = picture.rgb.data();
    for (int y = 0; y < rect.h; y++) {
        for (int x = 0; x < rect.w; x++) {
            uint16_t pixel = g_vram[(rect.y + y) & GPU_Y_MASK][(rect.x + x) & GPU_X_MASK];
            for (int channel = 0; channel < 3; channel++) {
                int five = pixel >> (5 * channel) & 31;
                *out++ = (uint8_t)(five << 3 | five >> 2);
            }
        }
    }
    return picture;
}

std::vector<uint8_t> test_png_encode(const TestPicture& picture)
{
    // Every row unfiltered and zlib's level 9 with its default window and
    // memory: fixed choices, so the bytes depend on the picture alone.
    size_t stride = (size_t)picture.width * 3;
    std::vector<uint8_t> rows;
    rows.reserve((stride + 1) * (size_t)picture.height);
    for (int y = 0; y < picture.height; y++) {
        rows.push_back(0);
        rows.insert(rows.end(), picture.rgb.begin() + (ptrdiff_t)(y * stride),
                    picture.rgb.begin() + (ptrdiff_t)((y + 1) * stride));
    }
    uLongf packed_size = compressBound((uLong)rows.size());
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, rows.data(), (uLong)rows.size(), 9) != Z_OK)
        return {};
    packed.resize(packed_size);

    std::vector<uint8_t> header;
    put32(header, (uint32_t)picture.width);
    put32(header, (uint32_t)picture.height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, not interlaced
    std::vector<uint8_t> png(PNG_SIGNATURE, PNG_SIGNATURE + 8);
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", {});
    return png;
}

bool test_png_decode(const std::vector<uint8_t>& png, TestPicture* picture)
{
    if (png.size() < 8 || memcmp(png.data(), PNG_SIGNATURE, 8) != 0)
        return false;
    int width = 0, height = 0, bpp = 0;
    std::vector<uint8_t> packed;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (png.size() - at < 12)
            return false;
        uint32_t length = get32(&png[at]);
        if (length > png.size() - at - 12)
            return false;
        const uint8_t* type = &png[at + 4];
        const uint8_t* data = type + 4;
        if (get32(data + length) != (uint32_t)crc32(0, type, length + 4))
            return false;
        if (memcmp(type, "IHDR", 4) == 0) {
            if (length != 13)
                return false;
            uint32_t w = get32(data), h = get32(data + 4);
            if (w == 0 || h == 0 || w > PNG_MAX_SIDE || h > PNG_MAX_SIDE || data[8] != 8 ||
                (data[9] != 2 && data[9] != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return false;
            width = (int)w;
            height = (int)h;
            bpp = data[9] == 2 ? 3 : 4;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), data, data + length);
        } else if (memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at += 12 + (size_t)length;
    }
    if (bpp == 0)
        return false;
    size_t stride = (size_t)width * (size_t)bpp;
    std::vector<uint8_t> rows((stride + 1) * (size_t)height);
    uLongf size = (uLongf)rows.size();
    if (uncompress(rows.data(), &size, packed.data(), (uLong)packed.size()) != Z_OK || size != rows.size() ||
        !unfilter(rows, height, stride, bpp))
        return false;
    picture->width = width;
    picture->height = height;
    picture->rgb.resize((size_t)width * height * 3);
    uint8_t* out = picture->rgb.data();
    for (int y = 0; y < height; y++) {
        const uint8_t* p = rows.data() + (size_t)y * (stride + 1) + 1;
        for (int x = 0; x < width; x++, p += bpp, out += 3)
            memcpy(out, p, 3);
    }
    return true;
}

std::string golden_reference_path(const std::string& name)
{
    std::string folder, picture;
    split_name(name, &folder, &picture);
    return std::string(CV_TESTS_SOURCE_DIR) + "/" + folder + "golden/" + picture + ".png";
}

std::string golden_actual_path(const std::string& name)
{
    std::string folder, picture;
    split_name(name, &folder, &picture);
    char path[4096];
    file_exe_relative((picture + ".actual.png").c_str(), path, sizeof path);
    return path;
}

testing::AssertionResult matches_golden(const std::string& name, const TestPicture& picture)
{
    std::string reference = golden_reference_path(name);
    std::string actual = golden_actual_path(name);
    if (accepting()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path(), ignored);
        if (!write_png(reference, picture))
            return testing::AssertionFailure() << "cannot write the reference " << reference;
        remove(actual.c_str());
        printf("[ golden   ] accepted %s\n", reference.c_str());
        return testing::AssertionSuccess();
    }
    std::vector<uint8_t> bytes = test_read_file(reference);
    TestPicture expected;
    std::string difference;
    if (bytes.empty()) {
        difference = "no reference " + reference;
    } else if (!test_png_decode(bytes, &expected)) {
        difference = "the reference " + reference + " is not a PNG this helper reads";
    } else if (expected.width != picture.width || expected.height != picture.height) {
        difference = "the picture is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                     ", the reference " + reference + " " + std::to_string(expected.width) + "x" +
                     std::to_string(expected.height);
    } else if (expected.rgb != picture.rgb) {
        int differing = 0, first = -1;
        for (int i = 0; i < picture.width * picture.height; i++) {
            if (memcmp(&picture.rgb[(size_t)i * 3], &expected.rgb[(size_t)i * 3], 3) != 0) {
                differing++;
                if (first < 0)
                    first = i;
            }
        }
        int x = first % picture.width, y = first / picture.width;
        difference = std::to_string(differing) + " pixels differ from " + reference + ", the first at (" +
                     std::to_string(x) + ", " + std::to_string(y) + "): " + hex_colour(picture, x, y) +
                     " instead of " + hex_colour(expected, x, y);
    }
    if (difference.empty()) {
        remove(actual.c_str());
        return testing::AssertionSuccess();
    }
    if (!write_png(actual, picture))
        return testing::AssertionFailure() << name << ": " << difference << "; cannot write " << actual;
    return testing::AssertionFailure() << name << ": " << difference << "; this run's picture is " << actual
                                       << " (CV_ACCEPT_GOLDEN=1 makes it the reference)";
}

testing::AssertionResult vram_matches_golden(const std::string& name, VramRect rect)
{
    return matches_golden(name, vram_picture(rect));
}

bool test_bmp_decode(const std::vector<uint8_t>& bmp, TestPicture* picture)
{
    const size_t HEADER = 54;
    if (bmp.size() < HEADER || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    auto le32 = [&](size_t at) { return (uint32_t)bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | (uint32_t)bmp[at + 3] << 24; };
    uint32_t offset = le32(10);
    int width = (int)le32(18), height = (int)le32(22);
    bool top_down = height < 0;
    height = abs(height);
    if (bmp[28] != 24 || width <= 0 || height == 0 || width > 8192 || height > 8192)
        return false;
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    if (offset > bmp.size() || stride * (size_t)height > bmp.size() - offset)
        return false;
    picture->width = width;
    picture->height = height;
    picture->rgb.resize((size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        const uint8_t* row = &bmp[offset + stride * (size_t)(top_down ? y : height - 1 - y)];
        for (int x = 0; x < width; x++)
            for (int c = 0; c < 3; c++)
                picture->rgb[((size_t)y * width + x) * 3 + c] = row[x * 3 + 2 - c];
    }
    return true;
}
