// One absolute address in the program's data, so that the linker gives it
// a base-relocation directory. lld-link writes none for an x64 program
// whose code and data hold only relative addresses, and Windows loads such
// a program at its preferred base, /DYNAMICBASE or not. The link keeps
// this pointer to itself with /INCLUDE (CMakeLists.txt).
extern "C" {
extern const void* const murvant_relocated;
const void* const murvant_relocated = &murvant_relocated;
}
