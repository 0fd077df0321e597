// The floor of a start-up: the bare window plus, one by one, what the program adds at start, to
// be timed and weighed in its place (bench_startup 7 <this>). SONDREL_FLOOR_PARTS names the parts,
// comma-separated: "bus" (a session-bus connection holding a name), "face" (a painted picture of
// the window's size), "fonts" (the font configuration read on a helper thread first) and "curl"
// (the downloads' library and its TLS chain loaded and started on a worker, and let go again).
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFuture>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

namespace {

bool wanted(const char *part)
{
    return qEnvironmentVariable("SONDREL_FLOOR_PARTS").split(QLatin1Char(',')).contains(QLatin1String(part));
}

// A window that paints one picture over its whole face, as the program's first screen does.
class TFace : public QWidget
{
public:
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!picture.isNull())
            painter.drawPixmap(0, 0, picture);
    }
};

// A picture of the window's size with detail in every pixel, made before the window is shown.
QPixmap facePicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    return QPixmap::fromImage(std::move(image));
}

// Loads libcurl, starts it (which starts its TLS library) and lets it go, as one download does.
void loadAndDropCurl()
{
    void *library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return;
    using Init = int (*)(long);
    using Cleanup = void (*)();
    const auto init = reinterpret_cast<Init>(dlsym(library, "curl_global_init"));
    const auto cleanup = reinterpret_cast<Cleanup>(dlsym(library, "curl_global_cleanup"));
    if (init && cleanup && init(3) == 0)
        cleanup();
    dlclose(library);
}

} // namespace

int main(int argc, char **argv)
{
    QFuture<void> fonts;
    if (wanted("fonts"))
        fonts = QtConcurrent::run([] { FcInit(); });
    QApplication app(argc, argv);
    if (wanted("bus")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface())
            bus.interface()->registerService(QStringLiteral("org.example.startupfloor.p%1").arg(getpid()));
    }
    TFace window;
    window.setFixedSize(840, 620);
    if (wanted("face"))
        window.picture = facePicture(window.size() * window.devicePixelRatio());
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A bare window"), &window), 0, Qt::AlignCenter);
    QFuture<void> curl;
    if (wanted("curl"))
        curl = QtConcurrent::run(&loadAndDropCurl);
    window.show();
    const int status = app.exec();
    curl.waitForFinished();
    return status;
}
