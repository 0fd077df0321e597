/*
 * Loads libjpeg and TurboJPEG at run time and looks up the decoder's functions in them. Both
 * public functions read one static result, made by whichever call comes first, so a failure is
 * remembered just as a success is.
 */
#include "poster/jpeglibrary.h"

#include "poster/posterlog.h"

#include <dlfcn.h>

namespace poster {

namespace {

// The pointer type is deduced from the field, so the cast follows the library header's own
// declaration.
template <typename Function>
bool resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

struct TLoaded
{
    TJpegLibrary functions{};
    bool complete = false;
    QString failure;
};

TLoaded load()
{
    TLoaded loaded;
    // Kept open for good: the decoders of every thread use them until the process ends.
    void *jpeg = dlopen(kLibjpeg, RTLD_NOW | RTLD_LOCAL);
    // Not tried when libjpeg failed, so that the name in the message and the text from dlerror()
    // below concern the same library.
    void *turbo = jpeg ? dlopen(kTurboJpeg, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!jpeg || !turbo) {
        loaded.failure =
            QStringLiteral("the JPEG library %1 cannot be loaded").arg(QLatin1String(jpeg ? kTurboJpeg : kLibjpeg));
        qCWarning(lcPoster).noquote() << loaded.failure << ":" << dlerror();
        return loaded;
    }
    TJpegLibrary &f = loaded.functions;
    // Stops at the first missing name and leaves the later pointers null, so the table may be used
    // only when `complete` is true.
    loaded.complete =
        resolve(jpeg, "jpeg_std_error", f.stdError) && resolve(jpeg, "jpeg_CreateDecompress", f.createDecompress) &&
        resolve(jpeg, "jpeg_read_header", f.readHeader) && resolve(jpeg, "jpeg_start_decompress", f.startDecompress) &&
        resolve(jpeg, "jpeg_read_scanlines", f.readScanlines) && resolve(jpeg, "jpeg_read_raw_data", f.readRawData) &&
        resolve(jpeg, "jpeg_destroy_decompress", f.destroyDecompress) &&
        resolve(jpeg, "jpeg_resync_to_restart", f.resyncToRestart) &&
        resolve(turbo, "tjInitDecompress", f.initDecompress) && resolve(turbo, "tjDestroy", f.destroy) &&
        resolve(turbo, "tjDecompressHeader3", f.decompressHeader3) && resolve(turbo, "tjGetErrorStr2", f.errorString);
    if (!loaded.complete) {
        loaded.failure = QStringLiteral("the JPEG libraries lack a function the decoder needs");
        qCWarning(lcPoster).noquote() << loaded.failure;
    } else {
        qCDebug(lcPoster) << "the JPEG libraries are loaded";
    }
    return loaded;
}

const TLoaded &loaded()
{
    // C++ runs this initialisation once, and threads arriving meanwhile wait for it.
    static const TLoaded libraries = load();
    return libraries;
}

} // namespace

// The pointer leads into the static result, so callers must not free it.
const TJpegLibrary *jpegLibrary()
{
    const TLoaded &libraries = loaded();
    return libraries.complete ? &libraries.functions : nullptr;
}

QString jpegLibraryFailure()
{
    return loaded().failure;
}

} // namespace poster
