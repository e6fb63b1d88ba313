#include "runtime/EntryGuard.h"

int main(int argc, char** argv) {
    return rt::runGuarded([&]() -> int {
        return 0;
    });
}
