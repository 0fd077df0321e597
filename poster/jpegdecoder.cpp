#include "poster/jpegdecoder.h"

#include "poster/jpeglibrary.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace poster {

namespace {

using TOutcome = TJpegRowsResult::TOutcome;

// How many zero bytes past the data an arithmetic decoder may read in a whole file. An encoder
// ends its data by leaving out the zero bytes that would close it; they encode decisions that
// cost next to nothing (a flat 96-megapixel picture needs fewer than 32 of them), so a decoder
// that needs more than this is decoding data that is not there.
constexpr int kTrailingZeros = 1024;
const JOCTET kZeros[kTrailingZeros] = {};
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// The decoder's state beside libjpeg's: where a failure jumps to and why it stopped.
struct TState
{
    jpeg_error_mgr err;
    jpeg_source_mgr source;
    std::jmp_buf jump;
    const TJpegLibrary *jpeg = nullptr;
    const TJpegRowsRequest *request = nullptr;
    TOutcome stop = TOutcome::Failed;
    bool zerosGiven = false;
    char message[JMSG_LENGTH_MAX] = {};
};

TState *stateOf(j_common_ptr cinfo)
{
    return static_cast<TState *>(cinfo->client_data);
}

[[noreturn]] void stopWith(j_common_ptr cinfo, TOutcome outcome)
{
    TState *state = stateOf(cinfo);
    state->stop = outcome;
    std::longjmp(state->jump, 1);
}

[[noreturn]] void onError(j_common_ptr cinfo)
{
    (*cinfo->err->format_message)(cinfo, stateOf(cinfo)->message);
    stopWith(cinfo, TOutcome::Failed);
}

// Warnings leave a picture the decoder got past (stray bytes, a spoilt interval that the next
// restart marker ends), except the entropy decoder running into the end of the picture data
// while it still needs bits: from there on it would make the picture up.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    ++cinfo->err->num_warnings;
    if (cinfo->err->msg_code != JWRN_HIT_MARKER)
        return;
    const int marker = reinterpret_cast<j_decompress_ptr>(cinfo)->unread_marker;
    const bool restart = marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
    if (!restart && stateOf(cinfo)->request->endIsTheFilesEnd)
        stopWith(cinfo, TOutcome::CutShort);
}

void onInitSource(j_decompress_ptr) { }

// The data has run out: an end marker for the Huffman decoder, which then says whether it
// still needed bits; zeros for the arithmetic decoder while its scan lasts, up to what an
// encoder may have left out.
boolean onFillInput(j_decompress_ptr cinfo)
{
    TState *state = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    const bool inScan = cinfo->input_iMCU_row < cinfo->total_iMCU_rows;
    if (state->request->arithmetic && inScan) {
        if (state->zerosGiven)
            stopWith(reinterpret_cast<j_common_ptr>(cinfo), TOutcome::CutShort);
        state->zerosGiven = true;
        state->source.next_input_byte = kZeros;
        state->source.bytes_in_buffer = sizeof kZeros;
        return TRUE;
    }
    state->source.next_input_byte = kEndOfImage;
    state->source.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void onSkipInput(j_decompress_ptr cinfo, long count)
{
    TState *state = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    while (count > long(state->source.bytes_in_buffer)) {
        count -= long(state->source.bytes_in_buffer);
        onFillInput(cinfo);
    }
    state->source.next_input_byte += count;
    state->source.bytes_in_buffer -= std::size_t(count);
}

void onTermSource(j_decompress_ptr) { }

// Each libjpeg call that may fail runs behind its own setjmp, in a function that owns no
// objects with destructors, so the long jump skips nothing.
bool guardedStart(jpeg_decompress_struct *cinfo, TState *state)
{
    if (setjmp(state->jump))
        return false;
    state->jpeg->createDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    cinfo->client_data = state;
    cinfo->src = &state->source;
    state->jpeg->readHeader(cinfo, TRUE);
    const TJpegRowsRequest &request = *state->request;
    cinfo->out_color_space = request.cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (request.raw) {
        cinfo->raw_data_out = TRUE;
        cinfo->out_color_space = cinfo->jpeg_color_space;
    }
    cinfo->do_fancy_upsampling = request.plainUpsampling ? FALSE : TRUE;
    cinfo->dct_method = JDCT_ISLOW;
    if (!request.out && !request.raw) {
        cinfo->scale_num = 1;
        cinfo->scale_denom = 8;
    }
    state->jpeg->startDecompress(cinfo);
    return true;
}

// The rows as colours, or the planes as they are stored an iMCU row at a time (`rows` then has
// room for that row's row pointers).
bool guardedRows(jpeg_decompress_struct *cinfo, TState *state, JSAMPROW *rows)
{
    if (setjmp(state->jump))
        return false;
    const TJpegRowsRequest &request = *state->request;
    const int height = int(cinfo->output_height);
    const int band = std::max(1, request.bandRows);
    const int lines = cinfo->max_v_samp_factor * DCTSIZE;
    const int components = std::min(cinfo->num_components, 3);
    JSAMPARRAY planes[3] = {};
    int bandStart = 0;
    while (int(cinfo->output_scanline) < height) {
        if (request.cancel && request.cancel->load(std::memory_order_relaxed)) {
            state->stop = TOutcome::Cancelled;
            return false;
        }
        const int at = int(cinfo->output_scanline);
        if (request.raw) {
            for (int c = 0; c < components; ++c) {
                const int v = cinfo->comp_info[c].v_samp_factor;
                const int first = at * v / cinfo->max_v_samp_factor;
                planes[c] = rows + c * lines;
                for (int r = 0; r < v * DCTSIZE; ++r)
                    planes[c][r] = request.planes[c] + qsizetype(first + r) * request.planeStride[c];
            }
            state->jpeg->readRawData(cinfo, planes, JDIMENSION(lines));
        } else {
            JSAMPROW *next = request.out ? rows + at : rows;
            state->jpeg->readScanlines(cinfo, next, JDIMENSION(height - at));
        }
        const int done = std::min(int(cinfo->output_scanline), height);
        if (request.bandDone && (done - bandStart >= band || done == height)) {
            const int end = done == height ? height : bandStart + (done - bandStart) / band * band;
            request.bandDone(bandStart, end);
            bandStart = end;
        }
    }
    return true;
}

} // namespace

TJpegRowsResult decodeJpegRows(const TJpegRowsRequest &request)
{
    TJpegRowsResult result;
    TState state;
    state.jpeg = jpegLibrary();
    if (!state.jpeg) {
        result.outcome = TOutcome::Failed;
        result.message = jpegLibraryFailure();
        return result;
    }
    state.request = &request;
    state.jpeg->stdError(&state.err);
    state.err.error_exit = onError;
    state.err.emit_message = onMessage;
    state.source.init_source = onInitSource;
    state.source.fill_input_buffer = onFillInput;
    state.source.skip_input_data = onSkipInput;
    state.source.resync_to_restart = state.jpeg->resyncToRestart;
    state.source.term_source = onTermSource;
    state.source.next_input_byte = request.data;
    state.source.bytes_in_buffer = std::size_t(request.arithmetic ? request.dataEnd : request.size);

    jpeg_decompress_struct cinfo{};
    cinfo.err = &state.err;
    std::vector<JSAMPROW> rows;
    std::vector<JSAMPLE> scratch;
    bool ok = guardedStart(&cinfo, &state);
    if (ok && (request.out || request.raw) && int(cinfo.output_height) != request.rows) {
        ok = false;
        state.stop = TOutcome::Failed;
        std::snprintf(state.message, sizeof state.message, "the picture has %u rows, not %d", cinfo.output_height,
                      request.rows);
    }
    if (ok && request.raw) {
        rows.resize(std::size_t(3 * cinfo.max_v_samp_factor * DCTSIZE));
        ok = guardedRows(&cinfo, &state, rows.data());
    } else if (ok) {
        if (request.out) {
            rows.resize(cinfo.output_height);
            for (std::size_t y = 0; y < rows.size(); ++y)
                rows[y] = request.out + qsizetype(y) * request.stride;
        } else {
            // Rows that are only checked all go to one scratch row.
            scratch.resize(std::size_t(cinfo.output_width) * std::size_t(cinfo.output_components));
            rows.assign(std::max<std::size_t>(1, cinfo.output_height), scratch.data());
        }
        ok = guardedRows(&cinfo, &state, rows.data());
    }
    state.jpeg->destroyDecompress(&cinfo);
    result.outcome = ok ? TOutcome::Decoded : state.stop;
    if (result.outcome == TOutcome::Failed)
        result.message = QString::fromLocal8Bit(state.message).trimmed();
    return result;
}

} // namespace poster
