/* Checks the table that murvant generated at build time. */
#include <stdio.h>
#include <string.h>

/* The comma that ends the last pair is allowed in an initializer. */
static const unsigned int table[] = {
#include "table.inc"
};

int main(void)
{
    /* The pairs for 1, -1, 256, -300 and a zero. */
    static const unsigned int want[] = {
        0x00, 0x01, 0xFF, 0xFF, 0x00, 0x100, 0xFF, 0xFFFFFFD4u, 0x00, 0x00,
    };
    /* Sizes first, so memcmp never reads past a shorter table. */
    if (sizeof table != sizeof want || memcmp(table, want, sizeof want) != 0) {
        fprintf(stderr, "consumer: the generated table is not the expected one\n");
        return 1;
    }
    puts("consumer: table ok");
    return 0;
}
