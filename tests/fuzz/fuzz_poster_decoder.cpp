// Any bytes named .jpg: the poster decoder gives a picture or a message, never a crash, also
// when it decodes into the memory of the poster before.
#include "poster/posterloader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    poster::TDecodeOptions options;
    options.memoryLimit = 256u << 20; // a fuzzed header must not claim the machine's memory
    options.stripRows = 16;
    std::unique_ptr<poster::TPoster> previous;
    for (const bool strips : {true, false}) {
        options.allowStrips = strips;
        poster::TPosterLoad load =
            poster::decodePoster(data, static_cast<qsizetype>(size), options, std::move(previous));
        // Exactly one of the two outcomes, and a failure always says why.
        if (load.ok() == !load.error.isEmpty())
            std::abort();
        previous = load.ok() ? std::move(load.poster) : std::move(load.spare);
    }
    return 0;
}
