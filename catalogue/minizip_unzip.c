/* minizip's unzip.c, compiled through this file so that Zip64 archives read
   on every build. unzip.c takes a 32-bit size or offset of 0xFFFFFFFF as the
   mark that the real value is in the Zip64 extra field, but it writes that
   all-ones as (ZPOS64_T)(unsigned long)-1: where long has 64 bits (GCC off
   Windows) that is 0xFFFFFFFFFFFFFFFF, which a 32-bit field never holds, so
   every Zip64 entry kept its marker as its size. Debian's source stays as it
   is: every header unzip.c includes is read first (their guards keep them
   from being read again), and then `long` means `int` (32 bits on every
   target) in unzip.c's own text alone. There it appears only in those
   marker tests and in one local seek offset that never leaves 32 bits. */
#include <errno.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zlib.h"
#include "unzip.h"

#if !defined(NOUNCRYPT)
#error "built without decryption (NOUNCRYPT): crypt.h would be read with long redefined"
#elif ULONG_MAX > 0xFFFFFFFFUL
#define long int
#include "unzip.c"
#undef long
#else
#include "unzip.c"
#endif
