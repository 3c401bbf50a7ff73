// The floor of a process: a static program whose entry point makes only
// the exit system call. No loader, no C library, no start-up code.
#if !defined(__x86_64__) || !defined(__linux__)
#error "the floor program is written for x86_64 Linux"
#endif

extern "C" [[noreturn]] void _start()
{
    asm volatile("mov $60, %eax\n\txor %edi, %edi\n\tsyscall");
    __builtin_unreachable();
}
