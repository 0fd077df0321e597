#pragma once

#include "posterplane.h"

#include <QString>

#include <future>
#include <memory>

namespace poster {

// Gets a poster's memory ready on a helper thread (PreparePosterMemory) while the viewer waits
// before decoding, so the decode finds its pages faulted in instead of faulting them itself.
// One preparation at a time: a new one takes over the memory of the one before.
class TPosterPreparation
{
public:
    TPosterPreparation() = default;
    ~TPosterPreparation();
    TPosterPreparation(const TPosterPreparation &) = delete;
    TPosterPreparation &operator=(const TPosterPreparation &) = delete;

    // Starts getting memory ready for the poster at `path`, from `memory` (a poster no longer
    // shown, or nothing) or from what an unfinished earlier preparation holds.
    void start(const QString &path, std::unique_ptr<TPoster> memory);
    // Waits for the preparation and hands over its memory (nothing if none was started).
    std::unique_ptr<TPoster> finish();

private:
    std::future<std::unique_ptr<TPoster>> m_pending;
};

} // namespace poster
