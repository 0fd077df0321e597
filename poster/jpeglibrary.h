#pragma once

#include <cstdio>

#include <jpeglib.h>
#include <turbojpeg.h>

#include <QString>

namespace poster {

// The JPEG functions the decoder calls, looked up in libjpeg and TurboJPEG once the first
// poster opens, so that the program starts without either library.
struct TJpegLibrary
{
    decltype(&jpeg_std_error) stdError;
    decltype(&jpeg_CreateDecompress) createDecompress;
    decltype(&jpeg_read_header) readHeader;
    decltype(&jpeg_start_decompress) startDecompress;
    decltype(&jpeg_read_scanlines) readScanlines;
    decltype(&jpeg_read_raw_data) readRawData;
    decltype(&jpeg_destroy_decompress) destroyDecompress;
    decltype(&jpeg_resync_to_restart) resyncToRestart;
    decltype(&tjInitDecompress) initDecompress;
    decltype(&tjDestroy) destroy;
    decltype(&tjDecompressHeader3) decompressHeader3;
    decltype(&tjGetErrorStr2) errorString;
};

// The libraries' names as installed, the ones the headers above describe.
inline constexpr const char *kLibjpeg = "libjpeg.so.62";
inline constexpr const char *kTurboJpeg = "libturbojpeg.so.0";

// The functions, the libraries loaded by the first call (from any thread; the others wait) and
// kept for the rest of the process; null when either library or one of its functions is missing,
// and then for good.
const TJpegLibrary *jpegLibrary();
// Why jpegLibrary() is null, in words for the student; empty while it is not.
QString jpegLibraryFailure();

} // namespace poster
