#include "main_pc/crash.h"

#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include "psx/log.h"

// Everything here runs inside a signal handler: no stdio, no allocation, only
// writes of preformatted text to the log's descriptor.

enum { CRASH_LINE = 256, CRASH_MAX_CALLERS = 24, CRASH_STACK_SIZE = 64 * 1024 };

static const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
static char s_crash_stack[CRASH_STACK_SIZE];

struct CrashLine {
    char text[CRASH_LINE];
    size_t used = 0;

    void add(const char* s)
    {
        while (*s && used < CRASH_LINE - 1)
            text[used++] = *s++;
    }
    void hex(uintptr_t value)
    {
        char digits[2 * sizeof value + 1];
        for (size_t i = 0; i < 2 * sizeof value; i++)
            digits[i] = "0123456789abcdef"[(value >> (4 * (2 * sizeof value - 1 - i))) & 15];
        digits[2 * sizeof value] = 0;
        add(digits);
    }
    void write_out()
    {
        text[used++] = '\n';
        int fd = psx_log_fd();
        if (fd >= 0 && write(fd, text, used) < 0)
            used = 0;
        used = 0;
    }
};

// Reads a word of our own memory without faulting on an unmapped address.
static bool read_word(uintptr_t address, uintptr_t* out)
{
    struct iovec local = {out, sizeof *out};
    struct iovec remote = {(void*)address, sizeof *out};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == (ssize_t)sizeof *out;
}

struct CrashRegisters {
    uintptr_t pc, frame;
    const char* names[8];
    uintptr_t values[8];
};

static CrashRegisters crash_registers(const ucontext_t* context)
{
    const greg_t* r = context->uc_mcontext.gregs;
#if defined(__x86_64__)
    return {(uintptr_t)r[REG_RIP],
            (uintptr_t)r[REG_RBP],
            {"rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rsp", "rbp"},
            {(uintptr_t)r[REG_RAX], (uintptr_t)r[REG_RBX], (uintptr_t)r[REG_RCX], (uintptr_t)r[REG_RDX],
             (uintptr_t)r[REG_RSI], (uintptr_t)r[REG_RDI], (uintptr_t)r[REG_RSP], (uintptr_t)r[REG_RBP]}};
#elif defined(__i386__)
    return {(uintptr_t)r[REG_EIP],
            (uintptr_t)r[REG_EBP],
            {"eax", "ebx", "ecx", "edx", "esi", "edi", "esp", "ebp"},
            {(uintptr_t)r[REG_EAX], (uintptr_t)r[REG_EBX], (uintptr_t)r[REG_ECX], (uintptr_t)r[REG_EDX],
             (uintptr_t)r[REG_ESI], (uintptr_t)r[REG_EDI], (uintptr_t)r[REG_ESP], (uintptr_t)r[REG_EBP]}};
#else
#error "the crash logger knows the x86 register sets only"
#endif
}

static void crash_handler(int signal, siginfo_t* info, void* context)
{
    CrashRegisters regs = crash_registers((const ucontext_t*)context);
    CrashLine line;
    line.add("CRASH: signal ");
    line.hex((uintptr_t)signal);
    line.add(" at ");
    line.hex(regs.pc);
    line.add(" (access ");
    line.hex(signal == SIGSEGV || signal == SIGBUS ? (uintptr_t)info->si_addr : 0);
    line.add(")");
    line.write_out();

    line.add("CRASH:");
    for (int i = 0; i < 8; i++) {
        line.add(" ");
        line.add(regs.names[i]);
        line.add(" ");
        line.hex(regs.values[i]);
    }
    line.write_out();

    uintptr_t frame = regs.frame;
    for (int n = 0; frame != 0 && n < CRASH_MAX_CALLERS; n++) {
        uintptr_t previous, return_address;
        if (!read_word(frame, &previous) || !read_word(frame + sizeof(uintptr_t), &return_address))
            break;
        line.add("CRASH: called from ");
        line.hex(return_address);
        line.write_out();
        frame = previous;
    }
    // The handler was installed to run once: raising the signal again ends
    // the program the usual way.
    raise(signal);
}

void crash_install()
{
    stack_t stack = {};
    stack.ss_sp = s_crash_stack;
    stack.ss_size = sizeof s_crash_stack;
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = crash_handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : CRASH_SIGNALS)
        sigaction(signal, &action, nullptr);
}
