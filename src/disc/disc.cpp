#include "disc/disc.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

enum {
    CUE_TEXT_MAX = 4095,
    CUE_PATH_LIMIT = 780,
    RAW_MIN_SIZE = 17 * DISC_FRAME_SIZE,
    RAW_MODE_BYTE = 15,
    RAW_MODE1_DATA = 16,
    RAW_MODE2_DATA = 24,
    DIR_RECORD_MIN = 33,
};

static const unsigned char CD_SYNC[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

static ImageKind s_kind = KIND_NONE;
static uint32_t s_sectors;
static uint32_t s_data_offset;
static bool s_raw_sectors;
static int s_file = -1;

static bool ends_with(const std::string& path, const char* suffix)
{
    size_t n = strlen(suffix);
    return path.size() >= n + 1 && strcasecmp(path.c_str() + path.size() - n, suffix) == 0;
}

static bool read_at(uint64_t offset, void* out, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(s_file, (char*)out + done, size - done, (off_t)(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

void disc_close()
{
    if (s_file >= 0)
        close(s_file);
    s_file = -1;
    s_kind = KIND_NONE;
    s_sectors = 0;
    s_data_offset = 0;
    s_raw_sectors = false;
}

// The image a cue sheet names: its first FILE line's file, taken from the
// cue's own folder whatever folder the line gives. Empty on failure.
static std::string cue_image_path(const std::string& cue_path)
{
    int fd = open(cue_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    char text[CUE_TEXT_MAX + 1];
    ssize_t n = read(fd, text, CUE_TEXT_MAX);
    close(fd);
    if (n < 0)
        return "";
    std::string cue(text, (size_t)n);
    size_t open_quote = cue.find("FILE \"");
    if (open_quote == std::string::npos)
        return "";
    size_t name_start = open_quote + 6;
    size_t close_quote = cue.find('"', name_start);
    if (close_quote == std::string::npos)
        return "";
    std::string name = cue.substr(name_start, close_quote - name_start);
    size_t name_sep = name.find_last_of("/\\");
    if (name_sep != std::string::npos)
        name = name.substr(name_sep + 1);
    size_t folder_sep = cue_path.find_last_of("/\\");
    std::string folder = folder_sep == std::string::npos ? "" : cue_path.substr(0, folder_sep + 1);
    if (name.empty() || folder.size() + name.size() >= CUE_PATH_LIMIT)
        return "";
    return folder + name;
}

static int open_plain(const std::string& path)
{
    s_file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (s_file < 0)
        return 0;
    posix_fadvise(s_file, 0, 0, POSIX_FADV_SEQUENTIAL);
    struct stat info;
    if (fstat(s_file, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    uint64_t size = (uint64_t)info.st_size;
    unsigned char frame[DISC_FRAME_SIZE];
    if (size >= RAW_MIN_SIZE && size % DISC_FRAME_SIZE == 0 &&
        read_at((uint64_t)DISC_PVD_SECTOR * DISC_FRAME_SIZE, frame, sizeof frame) &&
        memcmp(frame, CD_SYNC, sizeof CD_SYNC) == 0) {
        if (size / DISC_FRAME_SIZE > UINT32_MAX)
            return 0;
        s_kind = KIND_RAW;
        s_raw_sectors = true;
        s_data_offset = frame[RAW_MODE_BYTE] == 2 ? RAW_MODE2_DATA : RAW_MODE1_DATA;
        s_sectors = (uint32_t)(size / DISC_FRAME_SIZE);
        return 1;
    }
    if (size % DISC_SECTOR_SIZE == 0 && size / DISC_SECTOR_SIZE <= UINT32_MAX) {
        s_kind = KIND_ISO;
        s_data_offset = 0;
        s_sectors = (uint32_t)(size / DISC_SECTOR_SIZE);
        return 1;
    }
    return 0;
}

static int open_image(const std::string& path)
{
    // Compressed images are not read yet.
    if (ends_with(path, ".chd"))
        return 0;
    return open_plain(path);
}

int disc_open(const char* path)
{
    disc_close();
    std::string image(path ? path : "");
    if (ends_with(image, ".cue")) {
        image = cue_image_path(image);
        // One level only: a cue naming a cue (itself, say) would never end.
        if (image.empty() || ends_with(image, ".cue"))
            return 0;
    }
    if (!open_image(image)) {
        disc_close();
        return 0;
    }
    return 1;
}

uint32_t disc_sector_count()
{
    return s_sectors;
}

ImageKind disc_kind()
{
    return s_kind;
}

int disc_read_sectors(uint32_t lba, uint32_t count, void* out)
{
    if (s_kind == KIND_NONE || (uint64_t)lba + count > s_sectors)
        return 0;
    if (s_kind == KIND_ISO)
        return read_at((uint64_t)lba * DISC_SECTOR_SIZE, out, (size_t)count * DISC_SECTOR_SIZE);
    unsigned char frame[DISC_FRAME_SIZE];
    unsigned char* dest = (unsigned char*)out;
    for (uint32_t i = 0; i < count; i++) {
        if (!read_at((uint64_t)(lba + i) * DISC_FRAME_SIZE, frame, sizeof frame))
            return 0;
        memcpy(dest + (size_t)i * DISC_SECTOR_SIZE, frame + s_data_offset, DISC_SECTOR_SIZE);
    }
    return 1;
}

// ISO 9660 file lookup.

struct DirEntry {
    uint32_t extent;
    uint32_t size;
    bool directory;
};

static uint32_t le32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

static bool name_matches(const char* component, size_t length, const unsigned char* name,
                         size_t name_length)
{
    if (length > name_length)
        return false;
    for (size_t i = 0; i < length; i++) {
        if (toupper((unsigned char)component[i]) != toupper(name[i]))
            return false;
    }
    return length == name_length || name[length] == ';';
}

// Finds a record named by the component within one directory sector. The
// walk stops at a record that does not fit the sector or its own name.
static bool find_in_sector(const unsigned char* sector, const char* component, size_t length,
                           DirEntry* found)
{
    size_t offset = 0;
    while (offset + DIR_RECORD_MIN <= DISC_SECTOR_SIZE) {
        const unsigned char* record = sector + offset;
        size_t record_length = record[0];
        if (record_length == 0)
            return false;
        size_t name_length = record[32];
        if (record_length < DIR_RECORD_MIN + name_length || offset + record_length > DISC_SECTOR_SIZE)
            return false;
        if (name_matches(component, length, record + 33, name_length)) {
            found->extent = le32(record + 2);
            found->size = le32(record + 10);
            found->directory = (record[25] & 0x02) != 0;
            return true;
        }
        offset += record_length;
    }
    return false;
}

static bool find_in_directory(const DirEntry& dir, const char* component, size_t length,
                              DirEntry* found)
{
    unsigned char sector[DISC_SECTOR_SIZE];
    uint32_t sectors = (uint32_t)(((uint64_t)dir.size + DISC_SECTOR_SIZE - 1) / DISC_SECTOR_SIZE);
    for (uint32_t i = 0; i < sectors; i++) {
        if ((uint64_t)dir.extent + i > UINT32_MAX || !disc_read_sectors(dir.extent + i, 1, sector))
            return false;
        if (find_in_sector(sector, component, length, found))
            return true;
    }
    return false;
}

int disc_find_file(const char* path, uint32_t* lba, uint32_t* size)
{
    unsigned char pvd[DISC_SECTOR_SIZE];
    if (!path || !disc_read_sectors(DISC_PVD_SECTOR, 1, pvd) || memcmp(pvd + 1, "CD001", 5) != 0)
        return 0;
    DirEntry entry = {le32(pvd + 156 + 2), le32(pvd + 156 + 10), true};
    const char* p = path;
    while (is_separator(*p))
        p++;
    while (*p) {
        size_t length = strcspn(p, "/\\;");
        if (!entry.directory || entry.size == 0)
            return 0;
        DirEntry found;
        if (!find_in_directory(entry, p, length, &found))
            return 0;
        entry = found;
        p += length;
        if (*p == ';')
            p += strcspn(p, "/\\");
        if (is_separator(*p))
            p++;
    }
    if (lba)
        *lba = entry.extent;
    if (size)
        *size = entry.size;
    return entry.directory ? 0 : 1;
}
