/*
 * Answers how large a picture is by reading the first 33 bytes of its PNG file, once per path. A
 * lookup resolves the path inside the content folder, checks that a regular file is there, has the
 * header read and verified, then stores the outcome, good or bad. Because failures are stored too,
 * a broken picture is logged at its first lookup only, and a file put right later is not noticed
 * by the same registry.
 */
#include "engine/render/PictureRegistry.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/content/ContentLibrary.hpp"

namespace engine {

namespace {

// PNG stores integers high byte first. Each byte is widened before the shift, since a plain int
// would overflow at << 24 from 0x80 up.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// CRC-32 as PNG uses it, one byte at a time; the table is built on the first call.
std::uint32_t crc32(const unsigned char* data, std::size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool validDepth(int colorType, int depth) {
    switch (colorType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2: case 4: case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

}  // namespace

bool PictureRegistry::readPngHeader(const std::filesystem::path& file, PictureInfo& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    // Signature (8), then the IHDR chunk: length (4), type (4), 13 bytes of data, CRC (4).
    unsigned char b[33];
    in.read(reinterpret_cast<char*>(b), sizeof b);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A short file leaves the tail of b unset, so gcount() is tested before the bytes are.
    if (in.gcount() < 8 || std::memcmp(b, kSignature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (in.gcount() < std::streamsize(sizeof b) || be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) {
        error = "damaged PNG header: no IHDR chunk";
        return false;
    }
    // The checksum covers type and data but not the length: 4 + 13 = 17 bytes from offset 12, with
    // the stored value at 29.
    if (crc32(b + 12, 17) != be32(b + 29)) {
        error = "damaged PNG header: the IHDR checksum does not match";
        return false;
    }
    std::uint32_t w = be32(b + 16), h = be32(b + 20);
    // The upper limit keeps the casts to int below from going negative.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        error = "damaged PNG header: size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    if (!validDepth(b[25], b[24]) || b[26] != 0 || b[27] != 0 || b[28] > 1) {
        error = "damaged PNG header: unknown pixel format";
        return false;
    }
    out.width = int(w);
    out.height = int(h);
    return true;
}

const PictureInfo* PictureRegistry::find(std::string_view contentPath) {
    if (contentPath.empty()) return nullptr;
    if (auto it = cache_.find(contentPath); it != cache_.end()) return it->second ? &*it->second : nullptr;
    std::optional<PictureInfo> info;
    std::string error;
    auto file = engine_.content().resolve(contentPath);
    if (!file) {
        error = "the path leaves the content folder";
    } else if (std::error_code ec; !std::filesystem::is_regular_file(*file, ec)) {
        error = "no such file";
    } else {
        PictureInfo read;
        if (readPngHeader(*file, read, error)) info = read;
    }
    if (!info) engine_.log().error("picture \"" + std::string(contentPath) + "\": " + error);
    // Map nodes do not move, so the pointer handed out survives later insertions.
    auto [it, inserted] = cache_.emplace(std::string(contentPath), info);
    return it->second ? &*it->second : nullptr;
}

}  // namespace engine
