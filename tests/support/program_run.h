#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

// Runs the built program on the demo disc, headless, in a folder of its own:
// it starts the disc at once, plays `leave` frames with player 1's scripted
// buttons, writes the dumps and the recording asked for into that folder,
// goes back to the launcher and is asked to quit. For tests of whole flows
// through the real program.

struct ProgramScript {
    std::string input;  // CV_INPUT: player 1's buttons by frame
    int leave = 300;    // CV_LEAVE: the run's last frame
    std::string dumps;  // CV_VRAM_DUMP: frames whose video memory and picture are written
    bool record = false;  // CV_WAV_DUMP=sound.wav
    // The settings file the run starts with (the program runs portable, with
    // the file beside it); the defaults for what it leaves out. The intro is
    // not skipped, so that every frame is drawn.
    std::string settings = "[game]\nskip_intro = 0\n";
    std::vector<std::pair<std::string, std::string>> env;  // further variables
};

struct ProgramRun {
    int exit_code = -1;  // -1 when the program had to be killed
    std::string folder;  // ends in '/': the dumps and sound.wav are here
    std::vector<std::string> log;
    // A file the run wrote into its folder; empty when there is none.
    std::vector<uint8_t> file(const std::string& name) const;
    // Whether the log holds `line`, or a line that starts with `start`.
    bool logged(const std::string& line) const;
    bool logged_starting(const std::string& start) const;
};

// A screen of a scripted run: the frame whose picture is dumped, and the
// name of its reference picture in tests/main_pc/host/golden.
struct ProgramScreen {
    int frame;
    const char* name;
};

// Asks the run to dump the screens' pictures.
void program_dump_screens(ProgramScript* script, const std::vector<ProgramScreen>& screens);
// Compares each screen's picture with its reference.
void program_expect_screens(const ProgramRun& run, const std::vector<ProgramScreen>& screens);

ProgramRun program_run(const ProgramScript& script);
