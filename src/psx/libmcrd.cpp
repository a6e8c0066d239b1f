#include "psx/libmcrd.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/system.h"

enum {
    PATH_MAX_BYTES = 1024,
    STATE_FREE = 0xA0,
    STATE_FIRST = 0x51,
    STATE_MIDDLE = 0x52,
    STATE_LAST = 0x53,
    NO_NEXT = 0xFFFF,
    CHECKSUM_BYTE = 127,
    SPARE_FRAMES_START = 16,
    SPARE_FRAMES_END = 36,
    LAST_FRAME = 63,
};

// One directory frame, in the card's layout.
struct DirFrame {
    uint32_t state;
    uint32_t size;
    uint16_t next;
    char name[21];
    uint8_t reserved[96];
    uint8_t checksum;
};
static_assert(sizeof(DirFrame) == MC_FRAME_SIZE && __builtin_offsetof(DirFrame, name) == 10 &&
              __builtin_offsetof(DirFrame, checksum) == CHECKSUM_BYTE);

alignas(4) static uint8_t s_card[MC_CARD_SIZE];
static int s_card_formatted;
// Set when the card file exists but could not be read: the card then counts
// as absent, so that nothing is ever written over the user's file.
static int s_card_unreadable;
static char s_path[PATH_MAX_BYTES];
static int s_command;
static int s_result;
static int s_busy;

static uint8_t* frame(int n)
{
    return s_card + n * MC_FRAME_SIZE;
}

static DirFrame* entry(int i)
{
    return (DirFrame*)frame(i + 1);
}

static uint8_t* block_data(int i)
{
    return s_card + (i + 1) * MC_BLOCK_SIZE;
}

static void set_checksum(uint8_t* f)
{
    uint8_t sum = 0;
    for (int i = 0; i < CHECKSUM_BYTE; i++)
        sum ^= f[i];
    f[CHECKSUM_BYTE] = sum;
}

// A path that does not fit is no path: the card then is blank and is never
// written, rather than read from and written to a file the player did not name.
void psx_set_memcard_path(const char* path)
{
    if (!path || !path[0] || !file_folder_path(FILE_FOLDER_DATA, path, s_path, sizeof s_path))
        s_path[0] = 0;
}

static void format_image()
{
    memset(s_card, 0, sizeof s_card);
    memcpy(frame(0), "MC", 2);
    set_checksum(frame(0));
    for (int i = 0; i < MC_ENTRIES; i++) {
        entry(i)->state = STATE_FREE;
        entry(i)->next = NO_NEXT;
        set_checksum(frame(i + 1));
    }
    for (int n = SPARE_FRAMES_START; n < SPARE_FRAMES_END; n++) {
        psx_write32(frame(n), 0xFFFFFFFFu);
        frame(n)[8] = 0xFF;
        frame(n)[9] = 0xFF;
        set_checksum(frame(n));
    }
    memcpy(frame(LAST_FRAME), frame(0), MC_FRAME_SIZE);
}

static int save_card()
{
    if (!s_path[0] || !file_write(s_path, s_card, MC_CARD_SIZE)) {
        psx_log("memory card: cannot write %s", s_path);
        return McErrCardInvalid;
    }
    return McErrNone;
}

// Loads the card file. A file that does not exist gives a blank formatted
// card (the file is made on the first write); one that exists but cannot be
// read gives no card at all.
static int load_card()
{
    s_card_unreadable = 0;
    struct stat info;
    bool missing = !s_path[0] || (stat(s_path, &info) != 0 && (errno == ENOENT || errno == ENOTDIR));
    if (missing) {
        format_image();
        s_card_formatted = 1;
        return McErrNone;
    }
    int read = file_read(s_path, s_card, MC_CARD_SIZE);
    if (read < 0) {
        psx_log("memory card: cannot read %s", s_path);
        s_card_unreadable = 1;
        s_card_formatted = 0;
        return McErrCardNotExist;
    }
    s_card_formatted = read == MC_CARD_SIZE && memcmp(s_card, "MC", 2) == 0;
    return s_card_formatted ? McErrNone : McErrNotFormat;
}

// The result of a channel's card, before any file operation: 0 when the
// operation may go on.
static int card_state(int chan)
{
    if (chan != 0 || s_card_unreadable)
        return McErrCardNotExist;
    return s_card_formatted ? McErrNone : McErrNotFormat;
}

static int find_file(const char* name)
{
    for (int i = 0; i < MC_ENTRIES; i++) {
        if (entry(i)->state == STATE_FIRST && strncmp(entry(i)->name, name, MC_NAME_LENGTH) == 0)
            return i;
    }
    return -1;
}

// Copies between the caller's memory and a file's blocks along its chain.
// 0 when every byte was copied, 2 when the chain ended first.
static int walk_chain(int first, int ofs, int bytes, uint8_t* memory, bool to_card)
{
    int i = first;
    int offset = ofs;
    int remaining = bytes;
    while (remaining > 0) {
        if (offset >= MC_BLOCK_SIZE) {
            offset -= MC_BLOCK_SIZE;
        } else {
            int count = MC_BLOCK_SIZE - offset < remaining ? MC_BLOCK_SIZE - offset : remaining;
            if (to_card)
                memcpy(block_data(i) + offset, memory, (size_t)count);
            else
                memcpy(memory, block_data(i) + offset, (size_t)count);
            memory += count;
            remaining -= count;
            offset = 0;
        }
        if (remaining == 0)
            break;
        int next = entry(i)->next;
        if (next < 0 || next >= MC_ENTRIES)
            break;
        i = next;
    }
    return remaining == 0 ? McErrNone : McErrCardInvalid;
}

// A file transfer: the caller's bytes must lie in console memory.
static int transfer(int chan, const char* name, uint32_t* adrs, int ofs, int bytes, bool to_card)
{
    int state = card_state(chan);
    if (state != McErrNone)
        return state;
    int first = find_file(name);
    if (first < 0)
        return McErrFileNotExist;
    uint32_t address = psx_addr(adrs);
    if (ofs < 0 || bytes < 0 || address == 0 || !psx_mapped_contains(address, (uint64_t)bytes))
        return McErrCardInvalid;
    int result = walk_chain(first, ofs, bytes, (uint8_t*)adrs, to_card);
    if (result == McErrNone && to_card)
        result = save_card();
    return result;
}

// The asynchronous rule: a start while a command is pending is refused once.
static int start(int command, int result)
{
    s_command = command;
    s_result = result;
    s_busy = 1;
    return 1;
}

static bool refuse_if_busy()
{
    if (!s_busy)
        return false;
    s_busy = 0;
    return true;
}

// A command still pending when a run stopped is not the next run's.
static void libmcrd_reset()
{
    s_command = MC_FUNC_NONE;
    s_result = 0;
    s_busy = 0;
}
PSX_RUN_RESET(libmcrd_reset);

void MemCardInit(int)
{
    s_command = MC_FUNC_NONE;
    s_busy = 0;
}

void MemCardStart()
{
}

void MemCardStop()
{
}

void MemCardEnd()
{
}

void MemCardClose()
{
}

int MemCardExist(int chan)
{
    if (refuse_if_busy())
        return 0;
    return start(MC_FUNC_EXIST, chan == 0 ? McErrNone : McErrCardNotExist);
}

int MemCardAccept(int chan)
{
    if (refuse_if_busy())
        return 0;
    return start(MC_FUNC_ACCEPT, chan == 0 ? load_card() : McErrCardNotExist);
}

int MemCardReadFile(int chan, const char* name, uint32_t* adrs, int ofs, int bytes)
{
    if (refuse_if_busy())
        return 0;
    return start(MC_FUNC_READ_FILE, transfer(chan, name, adrs, ofs, bytes, false));
}

int MemCardWriteFile(int chan, const char* name, uint32_t* adrs, int ofs, int bytes)
{
    if (refuse_if_busy())
        return 0;
    return start(MC_FUNC_WRITE_FILE, transfer(chan, name, adrs, ofs, bytes, true));
}

int MemCardSync(int, int32_t* cmds, int32_t* result)
{
    if (s_command == MC_FUNC_NONE)
        return -1;
    if (cmds)
        *cmds = s_command;
    if (result)
        *result = s_result;
    s_command = MC_FUNC_NONE;
    s_busy = 0;
    return 1;
}

// "?" matches any character, "*" the rest of the name.
static bool name_matches(const char* pattern, const char* name)
{
    for (int i = 0; i < MC_NAME_LENGTH; i++) {
        if (pattern[i] == '*')
            return true;
        if (pattern[i] == 0)
            return name[i] == 0;
        if (pattern[i] != '?' && pattern[i] != name[i])
            return false;
    }
    return true;
}

int MemCardGetDirentry(int chan, const char* name, DIRENTRY* dir, int32_t* files, int ofs, int max)
{
    int state = card_state(chan);
    if (state != McErrNone)
        return state;
    int matches = 0;
    for (int i = 0; i < MC_ENTRIES; i++) {
        const DirFrame* e = entry(i);
        if (e->state != STATE_FIRST || !name_matches(name, e->name))
            continue;
        if (matches >= ofs && matches - ofs < max) {
            DIRENTRY* d = &dir[matches - ofs];
            memset(d, 0, sizeof *d);
            memcpy(d->name, e->name, MC_NAME_LENGTH);
            d->attr = (int32_t)e->state;
            d->size = (int32_t)e->size;
            d->head = i;
        }
        matches++;
    }
    int listed = matches - ofs;
    *files = listed <= 0 ? 0 : (listed < max ? listed : max);
    return McErrNone;
}

int MemCardCreateFile(int chan, const char* name, int blocks)
{
    int state = card_state(chan);
    if (state != McErrNone)
        return state;
    if (find_file(name) >= 0)
        return McErrAlreadyExist;
    if (blocks < 1)
        return McErrBlockFull;
    int chosen[MC_ENTRIES];
    int count = 0;
    for (int i = 0; i < MC_ENTRIES && count < blocks; i++) {
        if ((entry(i)->state & 0xF0) == STATE_FREE)
            chosen[count++] = i;
    }
    if (count < blocks)
        return McErrBlockFull;
    for (int k = 0; k < count; k++) {
        DirFrame* e = entry(chosen[k]);
        memset(frame(chosen[k] + 1) + 4, 0, CHECKSUM_BYTE - 4);
        e->state = k == 0 ? STATE_FIRST : (k == count - 1 ? STATE_LAST : STATE_MIDDLE);
        e->next = (uint16_t)(k + 1 < count ? chosen[k + 1] : NO_NEXT);
        if (k == 0) {
            e->size = (uint32_t)blocks * MC_BLOCK_SIZE;
            strncpy(e->name, name, MC_NAME_LENGTH);
        }
        set_checksum(frame(chosen[k] + 1));
        memset(block_data(chosen[k]), 0, MC_BLOCK_SIZE);
    }
    return save_card();
}

int MemCardFormat(int chan)
{
    if (chan != 0 || s_card_unreadable)
        return McErrCardNotExist;
    format_image();
    s_card_formatted = 1;
    return save_card();
}

const uint8_t* psx_memcard_image()
{
    return s_card;
}
