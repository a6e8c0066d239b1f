#include "disc/disc.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "disc/chd.h"
#include "disc/frame_checks.h"
#include "disc/sha1.h"

// The known copy of the game's disc. Its sector count and digest are not
// known to the project: a build may give them (CV_KNOWN_DISC_SECTORS and
// CV_KNOWN_DISC_SHA1); by default they are 0 sectors and an empty digest,
// which no image matches (an image without sectors has no SYSTEM.CNF, and
// every digest has 40 digits).
#ifndef CV_KNOWN_DISC_SECTORS
#define CV_KNOWN_DISC_SECTORS 0
#endif
#ifndef CV_KNOWN_DISC_SHA1
#define CV_KNOWN_DISC_SHA1 ""
#endif
static const DiscCopy KNOWN_COPY = {CV_KNOWN_DISC_SECTORS, CV_KNOWN_DISC_SHA1};

enum {
    CUE_TEXT_MAX = 4095,
    CUE_PATH_LIMIT = 780,
    RAW_MIN_SIZE = 17 * DISC_FRAME_SIZE,
    RAW_MODE_BYTE = 15,
    RAW_MODE1_DATA = 16,
    RAW_MODE2_DATA = 24,
    DIR_RECORD_MIN = 33,
    TRACK_TEXT_MAX = 255,
    TRACK_TYPE_MAX = 31,
};

static const uint32_t NO_HUNK = 0xFFFFFFFFu;

// Every sector of a CHD hunk lies inside it, whatever the data offset.
static_assert((int)RAW_MODE2_DATA + (int)DISC_SECTOR_SIZE <= (int)CHD_CD_FRAME_SIZE);

static ImageKind s_kind = KIND_NONE;
static uint32_t s_sectors;
static uint32_t s_data_offset;
static bool s_raw_sectors;
static int s_file = -1;
static FILE* s_chd_stdio;
static chd_file* s_chd;
static uint8_t* s_hunk;  // one decompressed hunk
static uint32_t s_hunk_number = NO_HUNK;
static uint32_t s_frames_per_hunk;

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
    chd_close(s_chd);
    s_chd = nullptr;
    if (s_chd_stdio)
        fclose(s_chd_stdio);
    s_chd_stdio = nullptr;
    free(s_hunk);
    s_hunk = nullptr;
    s_hunk_number = NO_HUNK;
    s_frames_per_hunk = 0;
    s_kind = KIND_NONE;
    s_sectors = 0;
    s_data_offset = 0;
    s_raw_sectors = false;
}

// A drive ("C:...") or a leading separator: a path from the machine the
// sheet was made on, which means nothing here.
static bool cue_name_is_absolute(const std::string& name)
{
    return (name.size() >= 2 && isalpha((unsigned char)name[0]) && name[1] == ':') ||
           (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

// The image a cue sheet names: its first FILE line's file, in the cue's own
// folder. A relative name keeps its folders ("bins/game.bin" or
// "bins\game.bin"); an absolute one keeps only its last part, so that a
// sheet moved together with its image still opens. Empty on failure.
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
    if (cue_name_is_absolute(name)) {
        name = name.substr(name.find_last_of("/\\:") + 1);
    } else {
        for (char& c : name) {
            if (c == '\\')
                c = '/';
        }
    }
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
        memcmp(frame, FRAME_SYNC, FRAME_SYNC_SIZE) == 0) {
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

struct TrackInfo {
    char type[TRACK_TYPE_MAX + 1];
    uint32_t frames;  // 0 when not given
};

static const char* skip_blanks(const char* p)
{
    while (isspace((unsigned char)*p))
        p++;
    return p;
}

// After `key`, a word of at most `max` characters; null when either is
// missing or the word is longer.
static const char* read_word(const char* p, const char* key, char* word, size_t max)
{
    p = skip_blanks(p);
    size_t key_length = strlen(key);
    if (strncmp(p, key, key_length) != 0)
        return nullptr;
    p += key_length;
    size_t length = 0;
    while (p[length] && !isspace((unsigned char)p[length]))
        length++;
    if (length == 0 || length > max)
        return nullptr;
    if (word) {
        memcpy(word, p, length);
        word[length] = 0;
    }
    return p + length;
}

// A track's metadata text: "TRACK:1 TYPE:MODE2_RAW SUBTYPE:NONE FRAMES:123"
// and more fields. The type counts once read, whether or not a frame count
// follows; a frame count that is no number or too large counts as none.
static void parse_track(const char* text, TrackInfo* track)
{
    char number[12];
    const char* p = read_word(text, "TRACK:", number, sizeof number - 1);
    if (!p || !isdigit((unsigned char)number[0]))
        return;
    p = read_word(p, "TYPE:", track->type, TRACK_TYPE_MAX);
    if (!p)
        return;
    p = read_word(p, "SUBTYPE:", nullptr, SIZE_MAX);
    if (!p || !read_word(p, "FRAMES:", number, sizeof number - 1))
        return;
    char* end;
    unsigned long frames = strtoul(number, &end, 10);
    if (*end == 0 && isdigit((unsigned char)number[0]) && frames <= 0x7FFFFFFFul)
        track->frames = (uint32_t)frames;
}

// The first track's metadata, under the newer tag or else the older one.
static TrackInfo first_track()
{
    TrackInfo track = {};
    char text[TRACK_TEXT_MAX + 1];
    uint32_t length = 0;
    if (chd_get_metadata(s_chd, CDROM_TRACK_METADATA2_TAG, 0, text, TRACK_TEXT_MAX, &length, nullptr,
                         nullptr) != CHDERR_NONE &&
        chd_get_metadata(s_chd, CDROM_TRACK_METADATA_TAG, 0, text, TRACK_TEXT_MAX, &length, nullptr,
                         nullptr) != CHDERR_NONE)
        return track;
    text[length < (uint32_t)TRACK_TEXT_MAX ? length : (uint32_t)TRACK_TEXT_MAX] = 0;
    parse_track(text, &track);
    return track;
}

static int open_chd(const std::string& path)
{
    // The path's bytes go to the system as they are: no conversion through
    // the locale can change which file is opened.
    s_chd_stdio = fopen(path.c_str(), "rb");
    if (!s_chd_stdio || chd_open_file(s_chd_stdio, CHD_OPEN_READ, nullptr, &s_chd) != CHDERR_NONE)
        return 0;
    const chd_header* header = chd_get_header(s_chd);
    // A hunk holds whole frames, at least one.
    if (header->hunkbytes < CHD_CD_FRAME_SIZE || header->hunkbytes % CHD_CD_FRAME_SIZE != 0)
        return 0;
    TrackInfo track = first_track();
    if (strcmp(track.type, "MODE2_RAW") == 0) {
        s_data_offset = RAW_MODE2_DATA;
        s_raw_sectors = true;
    } else if (strcmp(track.type, "MODE1_RAW") == 0) {
        s_data_offset = RAW_MODE1_DATA;
        s_raw_sectors = true;
    } else if (strcmp(track.type, "MODE1") == 0 || strcmp(track.type, "MODE2_FORM1") == 0) {
        s_data_offset = 0;
        s_raw_sectors = false;
    } else {
        return 0;
    }
    s_frames_per_hunk = header->hunkbytes / CHD_CD_FRAME_SIZE;
    // A frame count beyond the hunks is kept: reading there fails.
    uint64_t sectors = track.frames > 0 ? track.frames : header->logicalbytes / CHD_CD_FRAME_SIZE;
    s_hunk = (uint8_t*)malloc(header->hunkbytes);
    if (!s_hunk || sectors > UINT32_MAX)
        return 0;
    s_hunk_number = NO_HUNK;
    s_sectors = (uint32_t)sectors;
    s_kind = KIND_CHD;
    return 1;
}

static int open_image(const std::string& path)
{
    if (ends_with(path, ".chd"))
        return open_chd(path);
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

// Frame `lba` of a raw image (read into `buffer`) or a CHD (in the hunk
// buffer, which keeps one decompressed hunk); null if it cannot be read.
static const unsigned char* frame_at(uint32_t lba, unsigned char* buffer)
{
    if (s_kind == KIND_RAW)
        return read_at((uint64_t)lba * DISC_FRAME_SIZE, buffer, DISC_FRAME_SIZE) ? buffer : nullptr;
    uint32_t hunk = lba / s_frames_per_hunk;
    if (hunk != s_hunk_number) {
        if (chd_read(s_chd, hunk, s_hunk) != CHDERR_NONE) {
            s_hunk_number = NO_HUNK;
            return nullptr;
        }
        s_hunk_number = hunk;
    }
    return s_hunk + (size_t)(lba % s_frames_per_hunk) * CHD_CD_FRAME_SIZE;
}

int disc_read_sectors(uint32_t lba, uint32_t count, void* out)
{
    if (s_kind == KIND_NONE || (uint64_t)lba + count > s_sectors)
        return 0;
    if (s_kind == KIND_ISO)
        return read_at((uint64_t)lba * DISC_SECTOR_SIZE, out, (size_t)count * DISC_SECTOR_SIZE);
    unsigned char buffer[DISC_FRAME_SIZE];
    unsigned char* dest = (unsigned char*)out;
    for (uint32_t i = 0; i < count; i++) {
        const unsigned char* frame = frame_at(lba + i, buffer);
        if (!frame)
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

// Verification.

static DiscStatus report(DiscStatus status, const char* text, char* detail, int detail_size)
{
    if (detail && detail_size > 0)
        snprintf(detail, (size_t)detail_size, "%s", text);
    return status;
}

// Whether the open image is the known copy: raw frames, as many, and all of
// them (2352 bytes each, without subchannel data) with the same SHA-1.
static bool is_known_copy(const DiscCopy& known)
{
    if (!s_raw_sectors || s_sectors != known.sectors || !known.sha1)
        return false;
    Sha1 sha;
    sha1_init(&sha);
    unsigned char buffer[DISC_FRAME_SIZE];
    for (uint32_t lba = 0; lba < s_sectors; lba++) {
        const unsigned char* frame = frame_at(lba, buffer);
        if (!frame)
            return false;
        sha1_update(&sha, frame, DISC_FRAME_SIZE);
    }
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_final(&sha, digest);
    char hex[2 * SHA1_DIGEST_SIZE + 1];
    for (int i = 0; i < SHA1_DIGEST_SIZE; i++)
        snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return strcmp(hex, known.sha1) == 0;
}

DiscStatus disc_check_copy(const char* path, const DiscCopy& known, char* detail, int detail_size)
{
    if (!path || !*path)
        return report(DISC_NONE, "No disc chosen.", detail, detail_size);
    if (!disc_open(path))
        return report(DISC_UNREADABLE, "The file cannot be read as a PS1 disc.", detail, detail_size);
    uint32_t lba, size;
    char cnf[DISC_SECTOR_SIZE + 1];
    if (!disc_find_file("SYSTEM.CNF;1", &lba, &size) || !disc_read_sectors(lba, 1, cnf))
        return report(DISC_WRONG_GAME, "Not a PS1 disc (SYSTEM.CNF is missing).", detail, detail_size);
    cnf[DISC_SECTOR_SIZE] = 0;
    if (!strstr(cnf, "SKOR_375.19"))
        return report(DISC_WRONG_GAME, "This is not Corvane Pool (USA).", detail, detail_size);
    if (!is_known_copy(known))
        return report(DISC_OTHER_DUMP,
                      "Corvane Pool (USA), but a different copy than the known one (the SHA1 "
                      "differs). It should work.",
                      detail, detail_size);
    if (detail && detail_size > 0)
        snprintf(detail, (size_t)detail_size, "Corvane Pool (USA) – verified%s.",
                 s_kind == KIND_CHD ? " (CHD)" : "");
    return DISC_OK;
}

DiscStatus disc_check(const char* path, char* detail, int detail_size)
{
    return disc_check_copy(path, KNOWN_COPY, detail, detail_size);
}
