/*
 * Turns simulation frames into CSV rows, gathered in memory and passed to the stream in large
 * blocks. The header and the frames go through one buffer, and finish() must be the last call,
 * since nothing else writes out a partly filled buffer. After the first failed write later rows
 * are dropped, and that write's errno is kept.
 */
#include "cli/csv_writer.h"

#include <cerrno>

#include "cli/float_text.h"
#include "sim/simulation.h"

namespace {

// Rows are gathered and handed to the stream in blocks of about this many bytes.
constexpr std::size_t FlushAt = 1 << 16;

void appendField(std::string* row, float value) {
    row->push_back(',');
    row->append(floatText(value));
}

void appendVec(std::string* row, const Vec3& v) {
    appendField(row, v.x);
    appendField(row, v.y);
    appendField(row, v.z);
}

} // namespace

CsvWriter::CsvWriter(std::FILE* out) : out_(out) {}

void CsvWriter::writeHeader() {
    buffer_.append(CsvHeader);
    buffer_.push_back('\n');
}

void CsvWriter::writeFrame(float time, const Simulation& simulation) {
    const std::string timeText = floatText(time);
    for (const BodyEntry& entry : simulation.entries) {
        const RigidBody& body = *entry.body;
        const BodyState& s = *body.current;
        buffer_.append(timeText);
        buffer_.push_back(',');
        buffer_.append(std::to_string(body.sceneIndex));
        appendVec(&buffer_, s.position);
        for (float q : s.orientation) {
            appendField(&buffer_, q);
        }
        appendVec(&buffer_, s.velocity);
        appendVec(&buffer_, s.angularVelocity);
        buffer_.push_back('\n');
    }
    // Tested once per frame, so a block holds whole rows and may exceed 65536 bytes by part of a
    // frame.
    if (buffer_.size() >= FlushAt) {
        flushBuffer();
    }
}

void CsvWriter::flushBuffer() {
    errno = 0;
    if (!buffer_.empty() && !failed_ &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
        failed_ = true;
        error_ = errno;
    }
    buffer_.clear();
}

bool CsvWriter::finish() {
    flushBuffer();
    errno = 0;
    // Data still held by the stream can fail here although every fwrite succeeded.
    if (std::fflush(out_) != 0 || std::ferror(out_)) {
        if (!failed_) {
            error_ = errno;
        }
        failed_ = true;
    }
    return !failed_;
}
