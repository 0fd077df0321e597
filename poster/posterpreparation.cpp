#include "posterpreparation.h"

#include "posterloader.h"

namespace poster {

TPosterPreparation::~TPosterPreparation()
{
    finish();
}

void TPosterPreparation::start(const QString &path, std::unique_ptr<TPoster> memory)
{
    std::unique_ptr<TPoster> earlier = finish();
    if (!memory)
        memory = std::move(earlier);
    m_pending = std::async(std::launch::async, [path, memory = std::move(memory)]() mutable {
        return PreparePosterMemory(path, std::move(memory));
    });
}

std::unique_ptr<TPoster> TPosterPreparation::finish()
{
    if (!m_pending.valid())
        return nullptr;
    return m_pending.get();
}

} // namespace poster
