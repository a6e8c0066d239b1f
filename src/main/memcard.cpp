#include "main/memcard.h"

#include <string.h>

#include "main/globals.h"
#include "main/pad.h"
#include "main/sound.h"
#include "psx/libpad.h"
#include "psx/memory.h"
#include "psx/overlays.h"

enum {
    PORT_1 = 0,
    PORT_2 = 16,
    SAVE_TYPE_THREE_FRAMES = 0x13,
    EFFECT_DONE = 3,
    EFFECT_FAILED = 4,
    EFFECT_VOLUME = 80,
};

const char g_mc_file_name[] = "BASKOR-37519CV";

// The game's title in full-width characters, the space too, terminated.
static const char MC_TITLE[] = "\x82\x62\x82\x8F\x82\x92\x82\x96\x82\x81\x82\x8E\x82\x85"
                               "\x81\x40\x82\x6F\x82\x8F\x82\x8F\x82\x8C";
static_assert(sizeof MC_TITLE == 25 && sizeof MC_TITLE <= MC_TITLE_SIZE);

// The icon: a pool ball, white spot on red, on a dark green cloth.
static const uint16_t MC_ICON_CLUT[16] = {
    0x0000, 0x0D03, 0x001F, 0x0017, 0x7FFF, 0x0010, 0x0C63, 0x1484,
};

struct Icon {
    uint8_t frames[3][128];
};

// Each frame moves the ball's spot one pixel to the right.
static constexpr Icon make_icon()
{
    Icon icon{};
    for (int f = 0; f < 3; f++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                int dx = 2 * x - 15, dy = 2 * y - 15;
                int sx = 2 * x - (11 + 2 * f), sy = 2 * y - 9;
                int colour = 1;
                if (dx * dx + dy * dy <= 13 * 13)
                    colour = dx + dy < -8 ? 2 : 3;
                if (sx * sx + sy * sy <= 9)
                    colour = 4;
                icon.frames[f][y * 8 + x / 2] |= (uint8_t)(colour << (4 * (x & 1)));
            }
    return icon;
}
static constexpr Icon MC_ICON = make_icon();

PSX_PART_MAIN int g_mc_port;
PSX_PART_MAIN int g_mc_choice;
PSX_PART_MAIN int g_mc_save_state;
PSX_PART_MAIN int g_mc_load_state;
PSX_PART_MAIN int g_mc_format_delay;
PSX_PART_MAIN int g_mc_write_header = 1;
PSX_PART_MAIN int g_mc_message = MC_MSG_NONE;
PSX_PART_MAIN int g_mc_progress;
PSX_PART_MAIN uint8_t g_mc_saved;
PSX_PART_MAIN uint8_t g_mc_loaded;
PSX_PART_MAIN uint8_t g_mc_formatted;
PSX_PART_MAIN int32_t g_mc_file_count;
PSX_PART_MAIN int g_mc_sound_played;
PSX_PART_MAIN DIRENTRY g_mc_direntry;
PSX_PART_MAIN int g_mc_unused;

void memcard_init(int shared_with_pad)
{
    MemCardInit(shared_with_pad);
    MemCardStart();
}

void memcard_shutdown()
{
    MemCardStop();
    MemCardEnd();
}

void memcard_reset()
{
    g_mc_choice = 0;
    g_mc_port = PORT_1;
    g_mc_save_state = SAVE_START;
    g_mc_load_state = LOAD_START;
    g_mc_format_delay = 0;
    g_mc_progress = 0;
    g_mc_saved = 0;
    g_mc_loaded = 0;
    g_mc_formatted = 0;
    g_mc_unused = 0;
    g_mc_write_header = 1;
}

uint32_t memcard_checksum(const void* data, int size)
{
    const uint8_t* bytes = (const uint8_t*)data;
    uint32_t sum = 0;
    for (int i = 0; i + 4 <= size; i += 4)
        sum ^= psx_read32(bytes + i);
    return sum;
}

// ---- Shared steps

static uint32_t pressed()
{
    return g_pads[0].pressed;
}

static bool acknowledged()
{
    return (pressed() & (PSX_BIT_CROSS | PSX_BIT_CIRCLE)) != 0;
}

// Up and Down choose the port, Up first.
static void select_port()
{
    if (pressed() & PSX_BIT_UP)
        g_mc_port = PORT_1;
    else if (pressed() & PSX_BIT_DOWN)
        g_mc_port = PORT_2;
}

// Left and Right move a yes/no cursor, Left first; true when neither moved.
static bool move_choice()
{
    if (pressed() & PSX_BIT_LEFT)
        g_mc_choice = 1;
    else if (pressed() & PSX_BIT_RIGHT)
        g_mc_choice = 0;
    else
        return true;
    return false;
}

// The result of a finished command, or -1 while none has finished.
static int32_t sync_result()
{
    int32_t cmd = 0, result = 0;
    if (MemCardSync(1, &cmd, &result) != 1)
        return -1;
    return result;
}

static int find_file()
{
    g_mc_file_count = 0;
    int result;
    do
        result = MemCardGetDirentry(g_mc_port, g_mc_file_name, &g_mc_direntry, &g_mc_file_count, 0, 1);
    while (result < 0);
    return result;
}

// Plays the closing sound of a result once.
static void play_closing_sound(int effect)
{
    if (g_mc_sound_played)
        return;
    sound_effect_stop(effect);
    sound_effect_play(effect, EFFECT_VOLUME, EFFECT_VOLUME);
    g_mc_sound_played = 1;
}

// ---- Saving

// Lays the save out at the staging area and starts its write: header and
// record for a new file, only the record over an existing one.
static void start_write(const void* data, int size)
{
    uint8_t* staging = psx_ptr_as<uint8_t>(MC_STAGING);
    memcpy(staging + MC_HEADER_SIZE, data, (size_t)size);
    uint32_t source = MC_STAGING_RECORD;
    int length = size;
    if (g_mc_write_header) {
        MemcardHeader* header = (MemcardHeader*)staging;
        memset(header, 0, MC_RECORD_SIZE);
        header->magic[0] = 'S';
        header->magic[1] = 'C';
        header->type = SAVE_TYPE_THREE_FRAMES;
        header->blocks = 1;
        memcpy(header->title, MC_TITLE, sizeof MC_TITLE);
        memcpy(header->clut, MC_ICON_CLUT, sizeof header->clut);
        memcpy(header->icon, MC_ICON.frames, sizeof header->icon);
        source = MC_STAGING;
        length = size + (int)MC_HEADER_SIZE;
    }
    while (!MemCardWriteFile(g_mc_port, g_mc_file_name, psx_ptr_as<uint32_t>(source), (int)(source & 0xFFFF), length)) {
    }
}

static void card_changed_poll()
{
    if (g_mc_save_state != SAVE_ASK_FORMAT && g_mc_save_state != SAVE_ASK_OVERWRITE)
        return;
    if (MemCardExist(g_mc_port) && sync_result() == McErrCardNotExist)
        g_mc_save_state = SAVE_CARD_CHANGED;
}

static void save_result(int32_t result, int on_new_card)
{
    switch (result) {
    case McErrNone:
        g_mc_save_state = SAVE_FIND_FILE;
        break;
    case McErrNewCard:
        g_mc_save_state = on_new_card;
        break;
    case McErrCardNotExist:
        g_mc_save_state = SAVE_NO_CARD;
        break;
    case McErrCardInvalid:
        g_mc_save_state = SAVE_CARD_INVALID;
        break;
    default:
        break;
    }
}

int memcard_save(int, const void* data, int size)
{
    if (size < 0 || size > (int)MC_RECORD_SIZE)
        size = size < 0 ? 0 : (int)MC_RECORD_SIZE;
    card_changed_poll();
    g_mc_message = MC_MSG_NONE;
    bool port_2 = g_mc_port == PORT_2;
    switch (g_mc_save_state) {
    case SAVE_START:
        g_mc_message = MC_MSG_SELECT_PORT;
        g_mc_save_state = SAVE_SELECT_PORT;
        break;
    case SAVE_CANCEL:
        g_mc_save_state = SAVE_SELECT_PORT;
        break;
    case SAVE_SELECT_PORT:
        g_mc_message = MC_MSG_SELECT_PORT;
        if (pressed() & (PSX_BIT_UP | PSX_BIT_DOWN))
            select_port();
        else if (pressed() & PSX_BIT_CROSS)
            g_mc_save_state = SAVE_CHECK_CARD;
        else if (pressed() & PSX_BIT_CIRCLE)
            g_mc_save_state = SAVE_EXIT;
        break;
    case SAVE_CHECK_CARD:
        g_mc_message = MC_MSG_CHECKING;
        g_mc_progress = 0;
        g_mc_unused = 0;
        while (!MemCardExist(g_mc_port)) {
        }
        g_mc_save_state = SAVE_WAIT_CHECK;
        break;
    case SAVE_WAIT_CHECK: {
        g_mc_message = MC_MSG_CHECKING;
        int32_t result = sync_result();
        if (result >= 0)
            g_mc_save_state = result == McErrCardNotExist ? SAVE_NO_CARD : SAVE_ACCEPT_CARD;
        break;
    }
    case SAVE_ACCEPT_CARD:
        g_mc_message = MC_MSG_CHECKING;
        while (!MemCardAccept(g_mc_port)) {
        }
        g_mc_save_state = SAVE_WAIT_ACCEPT;
        break;
    case SAVE_WAIT_ACCEPT: {
        g_mc_message = MC_MSG_CHECKING;
        int32_t result = sync_result();
        if (result < 0)
            break;
        g_mc_choice = 0;
        if (result == McErrNotFormat)
            g_mc_save_state = SAVE_ASK_FORMAT;
        else
            save_result(result, SAVE_FIND_FILE);
        break;
    }
    case SAVE_FIND_FILE: {
        g_mc_message = MC_MSG_CHECKING;
        int result = find_file();
        if (result == McErrNone) {
            if (g_mc_file_count > 0) {
                g_mc_choice = 0;
                g_mc_save_state = SAVE_ASK_OVERWRITE;
            } else {
                g_mc_save_state = SAVE_CREATE_FILE;
            }
        } else if (result == McErrNotFormat) {
            g_mc_save_state = SAVE_ERROR;
        } else {
            save_result(result, SAVE_ERROR);
        }
        break;
    }
    case SAVE_ASK_OVERWRITE:
        g_mc_message = MC_MSG_ASK_OVERWRITE;
        if (!move_choice())
            break;
        if (pressed() & PSX_BIT_CROSS) {
            if (g_mc_choice) {
                g_mc_write_header = 0;
                g_mc_save_state = SAVE_WRITE;
            } else {
                g_mc_save_state = SAVE_CANCEL;
            }
        } else if (pressed() & PSX_BIT_CIRCLE) {
            g_mc_save_state = SAVE_CANCEL;
        }
        break;
    case SAVE_CREATE_FILE: {
        int result;
        do
            result = MemCardCreateFile(g_mc_port, g_mc_file_name, 1);
        while (result < 0);
        if (result == McErrNone)
            g_mc_save_state = SAVE_WRITE;
        else if (result == McErrCardNotExist)
            g_mc_save_state = SAVE_NO_CARD;
        else if (result == McErrCardInvalid)
            g_mc_save_state = SAVE_CARD_INVALID;
        else if (result == McErrNotFormat || result == McErrAlreadyExist)
            g_mc_save_state = SAVE_ERROR;
        else if (result == McErrBlockFull)
            g_mc_save_state = SAVE_CARD_FULL;
        break;
    }
    case SAVE_WRITE:
        g_mc_message = MC_MSG_SAVING;
        g_mc_save_state = SAVE_WAIT_WRITE;
        start_write(data, size);
        break;
    case SAVE_WAIT_WRITE: {
        g_mc_message = MC_MSG_SAVING;
        if (g_mc_progress < (int)MC_PROGRESS_MAX)
            g_mc_progress++;
        int32_t result = sync_result();
        if (result < 0)
            break;
        g_mc_sound_played = 0;
        if (result == McErrNone)
            g_mc_save_state = SAVE_DONE;
        else if (result == McErrCardNotExist)
            g_mc_save_state = SAVE_NO_CARD;
        else if (result == McErrCardInvalid)
            g_mc_save_state = SAVE_CARD_INVALID;
        else if (result == McErrNewCard || result == McErrNotFormat)
            g_mc_save_state = SAVE_ERROR;
        break;
    }
    case SAVE_DONE:
        if (g_mc_progress < (int)MC_PROGRESS_MAX) {
            g_mc_message = MC_MSG_SAVING;
            g_mc_progress++;
            break;
        }
        g_mc_message = MC_MSG_SAVE_OK;
        play_closing_sound(EFFECT_DONE);
        g_mc_saved = 1;
        MemCardClose();
        if (acknowledged()) {
            g_mc_save_state = SAVE_EXIT;
            g_mc_sound_played = 0;
        }
        break;
    case SAVE_FORMAT: {
        g_mc_message = MC_MSG_FORMATTING;
        if (g_mc_format_delay-- > 1)
            break;
        int result;
        do
            result = MemCardFormat(g_mc_port);
        while (result < 0);
        if (result == McErrCardNotExist)
            g_mc_save_state = SAVE_NO_CARD;
        else if (result == McErrCardInvalid)
            g_mc_save_state = SAVE_CARD_INVALID;
        else
            g_mc_save_state = SAVE_CREATE_FILE;
        g_mc_formatted = 1;
        break;
    }
    case SAVE_NO_CARD:
        g_mc_message = g_mc_formatted ? MC_MSG_FORMATTED : port_2 ? MC_MSG_NO_CARD_2 : MC_MSG_NO_CARD_1;
        if (acknowledged()) {
            g_mc_save_state = SAVE_SELECT_PORT;
            g_mc_formatted = 0;
        }
        break;
    case SAVE_CARD_CHANGED:
        g_mc_message = MC_MSG_CARD_CHANGED;
        if (acknowledged())
            g_mc_save_state = SAVE_SELECT_PORT;
        break;
    case SAVE_CARD_INVALID:
        g_mc_message = g_mc_formatted ? MC_MSG_FORMATTED : MC_MSG_CARD_INVALID;
        if (acknowledged())
            g_mc_save_state = SAVE_SELECT_PORT;
        break;
    case SAVE_ASK_FORMAT:
        g_mc_message = MC_MSG_ASK_FORMAT;
        if (!move_choice())
            break;
        if (pressed() & PSX_BIT_CROSS) {
            if (g_mc_choice) {
                g_mc_format_delay = MC_FORMAT_DELAY;
                g_mc_save_state = SAVE_FORMAT;
            } else {
                g_mc_save_state = SAVE_CANCEL;
            }
        } else if (pressed() & PSX_BIT_CIRCLE) {
            g_mc_save_state = SAVE_CANCEL;
        }
        break;
    case SAVE_ERROR:
        g_mc_message = MC_MSG_ERROR;
        if (acknowledged())
            g_mc_save_state = SAVE_SELECT_PORT;
        break;
    case SAVE_CARD_FULL:
        g_mc_message = port_2 ? MC_MSG_CARD_FULL_2 : MC_MSG_CARD_FULL_1;
        if (acknowledged())
            g_mc_save_state = SAVE_SELECT_PORT;
        break;
    case SAVE_EXIT:
        return 0;
    default:
        g_mc_save_state = SAVE_SELECT_PORT;
        break;
    }
    return 1;
}

// ---- Loading

static void load_result(int32_t result, int on_none)
{
    if (result == McErrNone)
        g_mc_load_state = on_none;
    else if (result == McErrCardNotExist)
        g_mc_load_state = LOAD_NO_CARD;
    else if (result == McErrCardInvalid)
        g_mc_load_state = LOAD_CARD_INVALID;
    else if (result == McErrNotFormat)
        g_mc_load_state = LOAD_NOT_FORMATTED;
}

// The staged record, when its checksum holds, replaces `data`.
static void finish_load(void* data, int size)
{
    MemCardClose();
    const uint8_t* staged = psx_ptr_as<uint8_t>(MC_STAGING);
    const ContestSave* record = (const ContestSave*)staged;
    int valid = memcard_checksum(staged, MC_CHECKED_SIZE) == record->checksum;
    if (valid)
        memcpy(data, staged, (size_t)size);
    g_mc_message = valid ? MC_MSG_LOAD_OK : MC_MSG_LOAD_FAILED;
    g_mc_loaded = (uint8_t)valid;
    play_closing_sound(valid ? EFFECT_DONE : EFFECT_FAILED);
}

int memcard_load(int, void* data, int size)
{
    if (size < 0 || size > (int)MC_RECORD_SIZE)
        size = size < 0 ? 0 : (int)MC_RECORD_SIZE;
    bool port_2 = g_mc_port == PORT_2;
    switch (g_mc_load_state) {
    case LOAD_START:
        g_mc_message = MC_MSG_SELECT_PORT;
        g_mc_load_state = LOAD_SELECT_PORT;
        break;
    case LOAD_CANCEL:
        g_mc_load_state = LOAD_SELECT_PORT;
        break;
    case LOAD_SELECT_PORT:
        g_mc_message = MC_MSG_SELECT_PORT;
        if (pressed() & (PSX_BIT_UP | PSX_BIT_DOWN))
            select_port();
        else if (pressed() & PSX_BIT_CROSS)
            g_mc_load_state = LOAD_CHECK_CARD;
        else if (pressed() & PSX_BIT_CIRCLE)
            g_mc_load_state = LOAD_EXIT;
        break;
    case LOAD_CHECK_CARD:
        g_mc_message = MC_MSG_CHECKING;
        g_mc_progress = 0;
        while (!MemCardExist(g_mc_port)) {
        }
        g_mc_load_state = LOAD_WAIT_CHECK;
        break;
    case LOAD_WAIT_CHECK: {
        g_mc_message = MC_MSG_CHECKING;
        int32_t result = sync_result();
        if (result >= 0)
            g_mc_load_state = result == McErrCardNotExist ? LOAD_NO_CARD : LOAD_ACCEPT_CARD;
        break;
    }
    case LOAD_ACCEPT_CARD:
        g_mc_message = MC_MSG_CHECKING;
        while (!MemCardAccept(g_mc_port)) {
        }
        g_mc_load_state = LOAD_WAIT_ACCEPT;
        break;
    case LOAD_WAIT_ACCEPT: {
        g_mc_message = MC_MSG_CHECKING;
        int32_t result = sync_result();
        if (result == McErrNewCard)
            result = McErrNone;
        if (result >= 0)
            load_result(result, LOAD_FIND_FILE);
        break;
    }
    case LOAD_FIND_FILE: {
        g_mc_message = MC_MSG_CHECKING;
        int result = find_file();
        load_result(result, g_mc_file_count > 0 ? LOAD_READ : LOAD_NO_FILE);
        break;
    }
    case LOAD_READ:
        g_mc_message = MC_MSG_LOADING;
        while (!MemCardReadFile(g_mc_port, g_mc_file_name, psx_ptr_as<uint32_t>(MC_STAGING), (int)MC_HEADER_SIZE,
                                (int)MC_RECORD_SIZE)) {
        }
        g_mc_load_state = LOAD_WAIT_READ;
        break;
    case LOAD_WAIT_READ: {
        g_mc_message = MC_MSG_LOADING;
        if (g_mc_progress < (int)MC_PROGRESS_MAX)
            g_mc_progress++;
        int32_t result = sync_result();
        if (result < 0)
            break;
        g_mc_sound_played = 0;
        if (result == McErrNone)
            g_mc_load_state = LOAD_DONE;
        else if (result == McErrCardNotExist)
            g_mc_load_state = LOAD_NO_CARD;
        else if (result == McErrCardInvalid)
            g_mc_load_state = LOAD_CARD_INVALID;
        else if (result == McErrNewCard || result == McErrNotFormat)
            g_mc_load_state = LOAD_ERROR;
        break;
    }
    case LOAD_DONE:
        if (g_mc_progress < (int)MC_PROGRESS_MAX) {
            g_mc_progress++;
            break;
        }
        if (!g_mc_sound_played)
            finish_load(data, size);
        if (acknowledged()) {
            g_mc_load_state = LOAD_EXIT;
            g_mc_sound_played = 0;
        }
        break;
    case LOAD_NO_FILE:
        g_mc_message = port_2 ? MC_MSG_NO_FILE_2 : MC_MSG_NO_FILE_1;
        if (acknowledged())
            g_mc_load_state = LOAD_SELECT_PORT;
        break;
    case LOAD_NO_CARD:
        g_mc_message = port_2 ? MC_MSG_NO_CARD_2 : MC_MSG_NO_CARD_1;
        if (acknowledged())
            g_mc_load_state = LOAD_SELECT_PORT;
        break;
    case LOAD_NOT_FORMATTED:
        g_mc_message = MC_MSG_NOT_FORMATTED;
        if (acknowledged())
            g_mc_load_state = LOAD_SELECT_PORT;
        break;
    case LOAD_ERROR:
        g_mc_message = MC_MSG_CARD_INVALID;
        if (acknowledged())
            g_mc_load_state = LOAD_SELECT_PORT;
        break;
    case LOAD_CARD_INVALID:
        g_mc_message = MC_MSG_CARD_INVALID;
        if (acknowledged())
            g_mc_load_state = LOAD_CANCEL;
        break;
    case LOAD_EXIT:
        return 0;
    default:
        g_mc_load_state = LOAD_SELECT_PORT;
        break;
    }
    return 1;
}
