/*
 * Reads and writes a narrow kind of PNG, 8-bit RGB or RGBA without interlacing, using libdeflate
 * for the compressed stream. Decoding walks the chunks, checks each checksum and joins the image
 * data, then inflates it into one buffer, where every row is unfiltered in place and copied into a
 * QImage. Encoding runs the other way: rows get a zero filter byte, are compressed in one call and
 * wrapped in three chunks. The decoder answers anything unexpected with no value, so a caller can
 * fall back to another reader. The compressor and decompressor are kept per thread and reused
 * between calls.
 */
#include "Toolbelt/TGPNGCoding.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

// The numbers are the colour type values of the PNG header; the encoder writes them out and
// headerOfChunk compares against them.
enum class ColorType {
    RGB = 2,
    RGBA = 6,
};

// The numbers are the filter bytes that start each row. Paeth must stay the largest, since
// unfilterAndPlaceRows checks the byte against it before casting.
enum class RowFilter {
    None = 0,
    Sub = 1,
    Up = 2,
    Average = 3,
    Paeth = 4,
};

// Each byte is widened to unsigned before shifting, as a high byte of 0x80 or more would not fit a
// signed int. The bytes 00 00 01 2C give 300.
quint32 bigEndian32(const unsigned char *bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
}

bool isChunk(const unsigned char *type, const char *name)
{
    // A chunk type is four bytes without a terminator, so a string comparison would run on into
    // the body.
    return std::memcmp(type, name, 4) == 0;
}

// The part of the PNG header the decoder needs later, filled only after headerOfChunk has accepted
// the picture.
struct Header
{
    int width = 0;
    int height = 0;
    ColorType colorType = ColorType::RGB;
    // 3 or 4; it selects the template instance that unfilters and places the rows.
    int bytesPerPixel = 0;
};

std::optional<Header> headerOfChunk(const unsigned char *body, quint32 length)
{
    // Two 4-byte sizes and five single bytes make 13. The check has to precede the reads below.
    if (length != 13)
        return std::nullopt;
    const quint32 width = bigEndian32(body);
    const quint32 height = bigEndian32(body + 4);
    const int bitDepth = body[8];
    const int colorType = body[9];
    const int compression = body[10];
    const int filter = body[11];
    const int interlace = body[12];
    // Up to what a QImage holds comfortably; anything larger goes the usual way.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || bitDepth != 8 || compression != 0 || filter != 0
        || interlace != 0)
        return std::nullopt;
    // With both sides at most 16384 the casts to int lose nothing, and a row takes at most 16384 *
    // 4 = 65536 bytes.
    Header header;
    header.width = int(width);
    header.height = int(height);
    if (colorType == int(ColorType::RGB)) {
        header.colorType = ColorType::RGB;
        header.bytesPerPixel = 3;
    } else if (colorType == int(ColorType::RGBA)) {
        header.colorType = ColorType::RGBA;
        header.bytesPerPixel = 4;
    } else {
        return std::nullopt;
    }
    return header;
}

#if defined(__SSE2__)
// One pixel's bytes widened to 16 bits a byte, and back.
template <int BytesPerPixel> inline __m128i loadPixel(const unsigned char *bytes)
{
    // Copying exactly BytesPerPixel bytes keeps a 3-byte pixel at the end of a row from reading
    // past it. The fourth byte then stays zero.
    quint32 value = 0;
    std::memcpy(&value, bytes, BytesPerPixel);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(value)), _mm_setzero_si128());
}

template <int BytesPerPixel> inline void storePixel(unsigned char *bytes, __m128i pixel)
{
    // Packing saturates, but callers pass lanes already within 0..255, so no value changes. Only
    // the pixel's own bytes are written; a fourth byte would overwrite the start of the next RGB
    // pixel, which is still filtered.
    const quint32 value = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    std::memcpy(bytes, &value, BytesPerPixel);
}

inline __m128i absolute16(__m128i value)
{
    // SSE2 has no 16-bit absolute value, so this takes the larger of the value and its negative.
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

inline __m128i choose16(__m128i mask, __m128i ifSet, __m128i otherwise)
{
    // Each mask lane must be all ones or all zeros, as the comparisons produce, for this to pick
    // whole lanes.
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// The filters that predict from the pixel to the left, a whole pixel at a time: each byte of a
// pixel depends on the pixel before it, never on its neighbours within the pixel.
template <int BytesPerPixel>
void unfilterRowByPixels(RowFilter filter, unsigned char *row, const unsigned char *above, qsizetype rowBytes)
{
    // Keeps the low byte of each sum, because PNG filters count modulo 256: 200 + 100 = 300
    // becomes 44.
    const __m128i lowBytes = _mm_set1_epi16(0xFF);
    // The pixels to the left of the row count as zero, so the first pixel needs no separate case.
    __m128i left = _mm_setzero_si128();
    __m128i aboveLeft = _mm_setzero_si128();
    for (qsizetype i = 0; i < rowBytes; i += BytesPerPixel) {
        const __m128i difference = loadPixel<BytesPerPixel>(row + i);
        __m128i predicted;
        if (filter == RowFilter::Sub) {
            predicted = left;
        } else if (filter == RowFilter::Average) {
            // In 16 bits the sum cannot overflow, and the shift rounds down as PNG requires: 101
            // and 200 give 150. The SSE2 byte average rounds up and would give wrong pixels.
            predicted = _mm_srli_epi16(_mm_add_epi16(left, loadPixel<BytesPerPixel>(above + i)), 1);
        } else {
            const __m128i up = loadPixel<BytesPerPixel>(above + i);
            // The distances of left + up - aboveLeft to left, up and aboveLeft.
            const __m128i towardsUp = _mm_sub_epi16(up, aboveLeft);
            const __m128i towardsLeft = _mm_sub_epi16(left, aboveLeft);
            // The estimate minus left is up - aboveLeft, so the distance to left comes from the
            // difference named for up, and the reverse for toUp. With left 10, up 20 and aboveLeft
            // 15 the distances are 5, 5 and 0, so 15 is predicted.
            const __m128i toLeft = absolute16(towardsUp);
            const __m128i toUp = absolute16(towardsLeft);
            const __m128i toAboveLeft = absolute16(_mm_add_epi16(towardsUp, towardsLeft));
            const __m128i nearest = _mm_min_epi16(toAboveLeft, _mm_min_epi16(toLeft, toUp));
            // The order settles ties: left first, then up, then aboveLeft. PNG fixes this order,
            // and another one would decode some pixels wrongly.
            predicted = choose16(
                _mm_cmpeq_epi16(nearest, toLeft), left, choose16(_mm_cmpeq_epi16(nearest, toUp), up, aboveLeft));
            // The pixel above this one is the upper left neighbour of the next. Only Paeth reads
            // it.
            aboveLeft = up;
        }
        // The next pixel predicts from the restored value, not from the stored difference.
        left = _mm_and_si128(_mm_add_epi16(difference, predicted), lowBytes);
        storePixel<BytesPerPixel>(row + i, left);
    }
}
#else
inline unsigned char paethPredictor(int left, int above, int aboveLeft)
{
    // Computed in int because the estimate can leave the byte range, from -255 up to 510.
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toAboveLeft = std::abs(estimate - aboveLeft);
    // The comparisons include equality so that ties go to left, then above, in the order PNG
    // prescribes.
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return static_cast<unsigned char>(left);
    if (toAbove <= toAboveLeft)
        return static_cast<unsigned char>(above);
    return static_cast<unsigned char>(aboveLeft);
}
#endif

// Undoes one row's filter in place; above is the previous row unfiltered (zeros for the first).
template <int BytesPerPixel>
bool unfilterRow(RowFilter filter, unsigned char *row, const unsigned char *above, qsizetype rowBytes)
{
    switch (filter) {
    case RowFilter::None:
        return true;
    case RowFilter::Up:
        // The cast back to a byte wraps the sum modulo 256, as the filter demands.
        for (qsizetype i = 0; i < rowBytes; ++i)
            row[i] = static_cast<unsigned char>(row[i] + above[i]);
        return true;
#if defined(__SSE2__)
    case RowFilter::Sub:
    case RowFilter::Average:
    case RowFilter::Paeth:
        unfilterRowByPixels<BytesPerPixel>(filter, row, above, rowBytes);
        return true;
#else
    case RowFilter::Sub:
        // The first pixel has zero to its left and is already final, so the loop starts at the
        // second. It must run forwards, as it reads bytes it has just restored.
        for (qsizetype i = BytesPerPixel; i < rowBytes; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - BytesPerPixel]);
        return true;
    case RowFilter::Average:
        // The first pixel has no left neighbour, so the average is half of the byte above.
        for (qsizetype i = 0; i < BytesPerPixel; ++i)
            row[i] = static_cast<unsigned char>(row[i] + (above[i] >> 1));
        for (qsizetype i = BytesPerPixel; i < rowBytes; ++i)
            row[i] = static_cast<unsigned char>(row[i] + ((int(row[i - BytesPerPixel]) + int(above[i])) >> 1));
        return true;
    case RowFilter::Paeth:
        // With left and upper left both zero the Paeth prediction is always the byte above.
        for (qsizetype i = 0; i < BytesPerPixel; ++i)
            row[i] = static_cast<unsigned char>(row[i] + above[i]);
        for (qsizetype i = BytesPerPixel; i < rowBytes; ++i)
            row[i] = static_cast<unsigned char>(
                row[i] + paethPredictor(row[i - BytesPerPixel], above[i], above[i - BytesPerPixel]));
        return true;
#endif
    }
    return false;
}

// Bytes red, green, blue (and alpha) to QRgb pixels.
template <int BytesPerPixel> void placeRow(const unsigned char *source, QRgb *pixels, int width)
{
    if constexpr (BytesPerPixel == 4 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // Read as a number the bytes are 0xAABBGGRR: red and blue trade places.
        for (int x = 0; x < width; ++x) {
            // Rows start one byte after their filter byte and may be unaligned, so the value is
            // copied instead of read through a pointer.
            quint32 value;
            std::memcpy(&value, source + qsizetype(x) * 4, 4);
            // Bytes 11 22 33 44 are read as 0x44332211 and become 0x44112233: alpha and green
            // stay, red and blue swap.
            pixels[x] = (value & 0xFF00FF00u) | ((value & 0xFFu) << 16) | ((value >> 16) & 0xFFu);
        }
    } else {
        for (int x = 0; x < width; ++x, source += BytesPerPixel) {
            // qRgb sets alpha to 255 for pictures without an alpha channel.
            pixels[x] = BytesPerPixel == 4 ? qRgba(source[0], source[1], source[2], source[3])
                                           : qRgb(source[0], source[1], source[2]);
        }
    }
}

template <int BytesPerPixel>
bool unfilterAndPlaceRows(const Header &header, unsigned char *filtered, QImage *image, Toolbelt::DecodedRows rows)
{
    const qsizetype rowBytes = qsizetype(header.width) * BytesPerPixel;
    // Stands in for the row above the first one, which PNG defines as zero.
    const std::vector<unsigned char> zeros(size_t(rowBytes), 0);
    const unsigned char *above = zeros.data();
    for (int y = 0; y < header.height; ++y) {
        // Each row in the buffer is its filter byte followed by rowBytes of pixels.
        unsigned char *line = filtered + qsizetype(y) * (rowBytes + 1);
        const int filter = line[0];
        if (filter > int(RowFilter::Paeth))
            return false;
        unsigned char *row = line + 1;
        if (!unfilterRow<BytesPerPixel>(RowFilter(filter), row, above, rowBytes))
            return false;
        // Points into the inflated buffer, where rows stay in stored order. Prediction is
        // therefore unaffected when the output is turned upside down.
        above = row;
        // In a picture of three rows, stored row 0 goes to row 2 when turned and row 1 stays in
        // place.
        const int target = rows == Toolbelt::DecodedRows::UpsideDown ? header.height - 1 - y : y;
        placeRow<BytesPerPixel>(row, reinterpret_cast<QRgb *>(image->scanLine(target)), header.width);
    }
    return true;
}

void appendBigEndian32(QByteArray *data, quint32 value)
{
    const char bytes[4] = { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    data->append(bytes, 4);
}

// A chunk: its length, its type and body, and the checksum of the two.
void appendChunk(QByteArray *data, const char *type, const char *body, qsizetype length)
{
    appendBigEndian32(data, quint32(length));
    // The checksum covers type and body but not the length, so it starts here.
    const qsizetype start = data->size();
    data->append(type, 4);
    if (length > 0)
        data->append(body, length);
    appendBigEndian32(data, quint32(libdeflate_crc32(0, data->constData() + start, size_t(length) + 4)));
}

struct CompressorDeleter
{
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};

libdeflate_compressor *threadCompressor()
{
    // A libdeflate compressor must not be used by two threads at once, hence one per thread, made
    // on first use and freed when the thread ends. Level 1 is the fastest that compresses. The
    // result is null if the allocation failed, so callers check it.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(1));
    return compressor.get();
}

struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor *decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// One inflater a thread, made on first use.
libdeflate_decompressor *threadDecompressor()
{
    // As with the compressor, the thread owns the object; callers must not free the pointer and
    // must check it for null.
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

} // namespace

namespace Toolbelt {

QByteArray quicklyEncodedPNGRows(const uchar *bits, qsizetype bytesPerLine, int width, int height, EncodedPixels pixels)
{
    const int bytesPerPixel = pixels == EncodedPixels::RGBA ? 4 : 3;
    // A stride shorter than one row of pixels would make the copy below read beyond its row.
    if (!bits || width <= 0 || height <= 0 || bytesPerLine < qsizetype(width) * bytesPerPixel)
        return QByteArray();
    libdeflate_compressor *compressor = threadCompressor();
    if (!compressor)
        return QByteArray();
    // Each row after its filter byte, 0: none.
    const qsizetype rowBytes = qsizetype(width) * bytesPerPixel;
    // Five RGB pixels by two rows need 2 * (15 + 1) = 32 bytes. The multiplication is done in
    // size_t to keep large pictures from overflowing int.
    const size_t rawSize = size_t(height) * size_t(rowBytes + 1);
    std::unique_ptr<unsigned char[]> raw(new unsigned char[rawSize]);
    for (int y = 0; y < height; ++y) {
        unsigned char *line = raw.get() + qsizetype(y) * (rowBytes + 1);
        line[0] = 0;
        // Steps through the source by its stride but copies only the pixels, so padding never
        // reaches the PNG.
        std::memcpy(line + 1, bits + qsizetype(y) * bytesPerLine, size_t(rowBytes));
    }
    // The largest size the compressed stream can take; a buffer of this size holds the result even
    // if the pixels do not shrink.
    const size_t bound = libdeflate_zlib_compress_bound(compressor, rawSize);
    QByteArray compressed(qsizetype(bound), Qt::Uninitialized);
    const size_t compressedSize
        = libdeflate_zlib_compress(compressor, raw.get(), rawSize, compressed.data(), size_t(compressed.size()));
    // Zero is libdeflate's sign that the output did not fit.
    if (compressedSize == 0)
        return QByteArray();

    QByteArray data;
    // The 64 bytes cover everything besides the compressed data: 8 for the signature, 25 for IHDR,
    // 12 around IDAT and 12 for IEND, 57 in all.
    data.reserve(qsizetype(compressedSize) + 64);
    data.append(reinterpret_cast<const char *>(kSignature), sizeof(kSignature));
    QByteArray header;
    appendBigEndian32(&header, quint32(width));
    appendBigEndian32(&header, quint32(height));
    // Bit depth, colour type, compression, filter method and interlacing, in header order. These
    // are values headerOfChunk accepts, so the quick decoder can read the result back.
    const char rest[5] = { 8, char(pixels == EncodedPixels::RGBA ? ColorType::RGBA : ColorType::RGB), 0, 0, 0 };
    header.append(rest, 5);
    appendChunk(&data, "IHDR", header.constData(), header.size());
    // Only compressedSize bytes are valid; the rest of the buffer is unused room.
    appendChunk(&data, "IDAT", compressed.constData(), qsizetype(compressedSize));
    appendChunk(&data, "IEND", nullptr, 0);
    return data;
}

std::optional<QImage> quicklyDecodedPNG(const QByteArray &data, DecodedRows rows)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype size = data.size();
    if (size < qsizetype(sizeof(kSignature)) || std::memcmp(bytes, kSignature, sizeof(kSignature)) != 0)
        return std::nullopt;

    // Also tells the loop whether the first chunk has been read.
    std::optional<Header> header;
    std::optional<std::pair<int, int>> dotsPerMeter;
    // PNG may split one compressed stream over several IDAT chunks, so their bodies are joined
    // before inflating.
    QByteArray compressed;
    bool ended = false;
    qsizetype at = sizeof(kSignature);
    while (!ended) {
        // A chunk takes at least 12 bytes: length, type and checksum, with an empty body.
        if (size - at < 12)
            return std::nullopt;
        const quint32 length = bigEndian32(bytes + at);
        const unsigned char *type = bytes + at + 4;
        // The length comes from the data and may be huge. Subtracting from what is left avoids the
        // overflow that adding 12 to it could cause. Body and checksum are read only after this
        // test.
        if (length > quint32(size - at - 12))
            return std::nullopt;
        const unsigned char *body = type + 4;
        const quint32 stored = bigEndian32(body + length);
        if (libdeflate_crc32(0, type, size_t(length) + 4) != stored)
            return std::nullopt;
        if (!header) {
            // The first chunk must be a header the decoder supports; the assignment stores it in
            // the same step. A second IHDR ends in the last branch and is refused.
            if (!isChunk(type, "IHDR") || !(header = headerOfChunk(body, length)))
                return std::nullopt;
        } else if (isChunk(type, "IDAT")) {
            compressed.append(reinterpret_cast<const char *>(body), qsizetype(length));
        } else if (isChunk(type, "pHYs")) {
            // Qt takes the density only when it is given per metre.
            if (length != 9 || dotsPerMeter)
                return std::nullopt;
            // Densities above the largest int would not survive the cast below.
            if (bigEndian32(body) > 0x7FFFFFFF || bigEndian32(body + 4) > 0x7FFFFFFF)
                return std::nullopt;
            if (body[8] == 1)
                dotsPerMeter = std::make_pair(int(bigEndian32(body)), int(bigEndian32(body + 4)));
        } else if (isChunk(type, "IEND")) {
            ended = true;
        } else {
            // Colour spaces, transparency, texts, offsets and the rest: Qt's reader reads them.
            return std::nullopt;
        }
        at += qsizetype(length) + 12;
    }
    // Bytes left over after IEND count as malformed, as does a picture without image data.
    if (!header || at != size || compressed.isEmpty())
        return std::nullopt;

    const qsizetype rowBytes = qsizetype(header->width) * header->bytesPerPixel;
    // The header fixes the exact inflated size, which is also the most the decompressor may write.
    const size_t expected = size_t(header->height) * size_t(rowBytes + 1);
    std::unique_ptr<unsigned char[]> filtered(new unsigned char[expected]);
    libdeflate_decompressor *decompressor = threadDecompressor();
    if (!decompressor)
        return std::nullopt;
    size_t consumed = 0;
    size_t produced = 0;
    // Success alone is not enough: this call also succeeds when the stream yields fewer bytes than
    // expected or ends before the input does. Comparing both counts refuses short and surplus
    // data.
    if (libdeflate_zlib_decompress_ex(decompressor, compressed.constData(), size_t(compressed.size()), filtered.get(),
            expected, &consumed, &produced)
            != LIBDEFLATE_SUCCESS
        || consumed != size_t(compressed.size()) || produced != expected)
        return std::nullopt;

    QImage image(header->width, header->height,
        header->colorType == ColorType::RGBA ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A null image here means that its pixels could not be allocated.
    if (image.isNull())
        return std::nullopt;
    // The pixel size becomes a template argument, so the inner loops are compiled for a fixed 3 or
    // 4 bytes.
    const bool placed = header->bytesPerPixel == 4 ? unfilterAndPlaceRows<4>(*header, filtered.get(), &image, rows)
                                                   : unfilterAndPlaceRows<3>(*header, filtered.get(), &image, rows);
    if (!placed)
        return std::nullopt;
    if (dotsPerMeter) {
        image.setDotsPerMeterX(dotsPerMeter->first);
        image.setDotsPerMeterY(dotsPerMeter->second);
    }
    return image;
}

} // namespace Toolbelt
