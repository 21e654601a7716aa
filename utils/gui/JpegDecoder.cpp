#include "utils/gui/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace utils {
namespace {

// Pictures beyond this many pixels are refused rather than allocated, as soon as the
// header names their size.
constexpr unsigned long long kMaxPixels = 64ULL * 1024 * 1024;
// What the decoder itself may allocate: a progressive picture keeps every coefficient
// (2 bytes per sample, up to three samples a pixel) until its last scan. Beyond this
// libjpeg stops with an error instead of asking for more.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// libjpeg calls this for its first warning; keep the text instead of printing it.
void OnMessage(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (err->message[0] == '\0')
        (*cinfo->err->format_message)(cinfo, err->message);
}

// Plain data shared with the decoding routine, which holds no object with a destructor
// so that a long jump out of libjpeg skips nothing.
struct DecodeJob
{
    const unsigned char* data;
    unsigned long size;
    unsigned char* pixels; // malloc'ed RGB rows, owned by the caller afterwards
    unsigned width;
    unsigned height;
    char message[JMSG_LENGTH_MAX];
};

bool RunDecode(DecodeJob* job)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.output_message = OnMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(job->message, sizeof job->message, "%s", err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, job->data, job->size);
    cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_read_header(&cinfo, TRUE);
    // A header of a few bytes can name a picture of gigabytes: refuse it before a single
    // buffer is made or a scan is read.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        (unsigned long long)cinfo.image_width * cinfo.image_height > kMaxPixels) {
        std::snprintf(job->message, sizeof job->message, "a picture of %u x %u pixels is too large",
                      unsigned(cinfo.image_width), unsigned(cinfo.image_height));
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || cinfo.output_width == 0 || cinfo.output_height == 0 ||
        (unsigned long long)cinfo.output_width * cinfo.output_height > kMaxPixels) {
        std::snprintf(job->message, sizeof job->message, "unsupported picture size or colours");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const size_t stride = size_t(cinfo.output_width) * 3;
    job->pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
    if (job->pixels == nullptr) {
        std::snprintf(job->message, sizeof job->message, "out of memory");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = job->pixels + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    job->width = cinfo.output_width;
    job->height = cinfo.output_height;
    const bool warned = err.pub.num_warnings > 0;
    if (warned)
        std::snprintf(job->message, sizeof job->message, "%s", err.message);
    jpeg_destroy_decompress(&cinfo);
    return !warned;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data, QString* error)
{
    DecodeJob job{};
    job.data = reinterpret_cast<const unsigned char*>(data.constData());
    job.size = static_cast<unsigned long>(data.size());
    const bool ok = !data.isEmpty() && RunDecode(&job);
    QImage image;
    if (ok) {
        image = QImage(int(job.width), int(job.height), QImage::Format_RGB32);
        if (!image.isNull()) {
            for (unsigned y = 0; y < job.height; ++y) {
                const unsigned char* src = job.pixels + size_t(y) * job.width * 3;
                auto* dst = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
                for (unsigned x = 0; x < job.width; ++x)
                    dst[x] = qRgb(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
            }
        }
    }
    std::free(job.pixels);
    if (image.isNull() && error) {
        const QString why = data.isEmpty() ? QStringLiteral("empty file")
                            : ok           ? QStringLiteral("out of memory")
                                           : QString::fromLocal8Bit(job.message);
        *error = QStringLiteral("not a readable JPEG picture: ") + why;
    }
    return image;
}

} // namespace utils
