// Must not compile where GCC builtins are rejected, as under cl.exe.
unsigned top_bit(unsigned x)
{
    return 31u - static_cast<unsigned>(__builtin_clz(x));
}
