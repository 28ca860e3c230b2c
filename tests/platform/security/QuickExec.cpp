// Test launcher: marks every descriptor above 2 close-on-exec and replaces itself
// with its arguments at once, as pkexec does once the user is authorised.
//   qv_quick_exec PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) return 125;
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) return 125;
    ::execv(argv[1], argv + 1);
    return 127;
}
