// Any bytes named .jpg: the poster decoder gives a picture or a message, never a crash.
#include "posterloader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    poster::TDecodeOptions options;
    options.memoryLimit = 256u << 20; // a fuzzed header must not claim the machine's memory
    options.stripRows = 16;
    for (const bool strips : {true, false}) {
        options.allowStrips = strips;
        const poster::TPosterLoad load = poster::DecodePoster(data, static_cast<qsizetype>(size), options);
        // Exactly one of the two outcomes, and a failure always says why.
        if (load.ok() == !load.error.isEmpty())
            std::abort();
    }
    return 0;
}
