#include "tools/postergen/bandrenderer.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

TBandRenderer::TBandRenderer(QSize size, int bandHeight, int threads)
    : m_size(size)
    , m_bandHeight(std::max(1, bandHeight))
    , m_threads(std::max(1, threads))
{
}

int TBandRenderer::bandCount() const
{
    return m_size.height() <= 0 ? 0 : (m_size.height() + m_bandHeight - 1) / m_bandHeight;
}

bool TBandRenderer::run(const TPaint &paint, const TSink &sink) const
{
    const int count = bandCount();
    if (count == 0 || m_size.width() <= 0)
        return true;
    // Workers may run this far ahead of the consumer; bounds memory to a handful of bands.
    const int lookAhead = 2 * m_threads + 1;

    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, QImage> done;
    int consumed = 0; // bands handed to the sink so far
    int next = 0; // next band a worker picks up
    bool stop = false;

    auto worker = [&] {
        for (;;) {
            int index;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= count || next < consumed + lookAhead; });
                if (stop || next >= count)
                    return;
                index = next++;
            }
            const int top = index * m_bandHeight;
            const int height = std::min(m_bandHeight, m_size.height() - top);
            QImage band(m_size.width(), height, QImage::Format_RGB32);
            band.fill(Qt::black);
            // Each band is painted on a thread of its own. Qt keeps fonts and their glyph
            // caches per thread, and a glyph cache settles how finely it places glyphs from the
            // first glyph it draws: on a long-lived worker, a band's text would depend on the
            // bands that worker happened to paint before.
            std::thread([&] {
                QPainter painter(&band);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.translate(0, -top);
                paint(painter, QRect(0, top, m_size.width(), height));
            }).join();
            std::lock_guard lock(mutex);
            done.emplace(index, std::move(band));
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    for (int i = 0; i < std::min(m_threads, count); ++i)
        workers.emplace_back(worker);

    bool completed = true;
    for (int index = 0; index < count; ++index) {
        QImage band;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return done.count(index) > 0; });
            band = std::move(done[index]);
            done.erase(index);
        }
        const bool more = sink(band, index * m_bandHeight);
        {
            std::lock_guard lock(mutex);
            consumed = index + 1;
            if (!more)
                stop = true;
            changed.notify_all();
        }
        if (!more) {
            completed = false;
            break;
        }
    }
    for (std::thread &t : workers)
        t.join();
    return completed;
}
