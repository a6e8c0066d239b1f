#include "main/lz.h"

#include "psx/log.h"
#include "psx/memory.h"

int lz_decompress(const uint8_t* src, uint32_t src_size, uint8_t* dst, uint32_t dst_capacity)
{
    if (src_size < LZ_HEADER_SIZE) {
        psx_log("lz_decompress: no header");
        return -1;
    }
    uint32_t size = psx_read32(src);
    if (size > dst_capacity || size > INT32_MAX) {
        psx_log("lz_decompress: %u bytes do not fit a buffer of %u", size, dst_capacity);
        return -1;
    }
    uint32_t in = LZ_HEADER_SIZE;
    uint32_t out = 0;
    unsigned flags = 0;
    int flag_bits = 0;
    while (out < size) {
        if (flag_bits == 0) {
            if (in >= src_size)
                break;
            flags = src[in++];
            flag_bits = 8;
        }
        bool literal = flags & 1;
        flags >>= 1;
        flag_bits--;
        if (literal) {
            if (in >= src_size)
                break;
            dst[out++] = src[in++];
            continue;
        }
        if (src_size - in < 2)
            break;
        unsigned w = src[in] | src[in + 1] << 8;
        in += 2;
        uint32_t length = (w & 0x1F) + 3;
        uint32_t distance = w >> 5;
        for (uint32_t i = 0; i < length && out < dst_capacity; i++, out++)
            dst[out] = out >= distance ? dst[out - distance] : 0;
    }
    if (out < size) {
        psx_log("lz_decompress: the stream ends after %u of %u bytes", out, size);
        return -1;
    }
    return (int)size;
}
