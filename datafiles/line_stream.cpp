#include "datafiles/line_stream.h"

#include <algorithm>
#include <string>
#include <vector>

namespace df {

namespace {

constexpr off_t kChunk = 64 * 1024;

// Reads [start, start + size) whole: the caller knows the file is that long
// (a history is never shortened below a length seen under its lock).
void readChunk(rt::OsFile& file, std::vector<char>& buffer, off_t start, off_t size) {
  buffer.resize(static_cast<size_t>(size));
  const size_t got = file.readAt(buffer.data(), buffer.size(), start);
  buffer.resize(got);
}

// A line gathered from pieces, kept only while it may still be a valid one.
class LineText {
 public:
  explicit LineText(size_t longest) : longest_(longest) {}
  void append(std::string_view piece) { add(piece, false); }
  void prepend(std::string_view piece) { add(piece, true); }
  StreamLine line(off_t start) const {
    return {start, tooLong_ ? std::string_view{} : std::string_view(text_), tooLong_};
  }
  void clear() {
    text_.clear();
    tooLong_ = false;
  }

 private:
  void add(std::string_view piece, bool atFront) {
    if (tooLong_) return;
    if (text_.size() + piece.size() > longest_) {
      tooLong_ = true;
      text_.clear();
      return;
    }
    text_.insert(atFront ? 0 : text_.size(), piece);
  }
  size_t longest_;
  std::string text_;
  bool tooLong_ = false;
};

}  // namespace

void forEachLine(rt::OsFile& file, off_t length, size_t longest,
                 const std::function<void(const StreamLine&)>& onLine) {
  std::vector<char> buffer;
  LineText pending(longest);
  off_t lineStart = 0;
  bool pendingEmpty = true;
  for (off_t offset = 0; offset < length;) {
    readChunk(file, buffer, offset, std::min(kChunk, length - offset));
    if (buffer.empty()) break;
    const std::string_view chunk(buffer.data(), buffer.size());
    size_t from = 0;
    for (size_t end; (end = chunk.find('\n', from)) != std::string_view::npos; from = end + 1) {
      const std::string_view piece = chunk.substr(from, end + 1 - from);
      if (pendingEmpty && piece.size() <= longest) {
        onLine({lineStart, piece, false});  // the usual case: no copy
      } else {
        pending.append(piece);
        onLine(pending.line(lineStart));
        pending.clear();
      }
      pendingEmpty = true;
      lineStart = offset + static_cast<off_t>(end + 1);
    }
    if (from < chunk.size()) {
      pending.append(chunk.substr(from));
      pendingEmpty = false;
    }
    offset += static_cast<off_t>(buffer.size());
  }
  if (!pendingEmpty) onLine(pending.line(lineStart));
}

void forEachLineFromEnd(rt::OsFile& file, off_t length, size_t longest,
                        const std::function<bool(const StreamLine&)>& onLine) {
  std::vector<char> buffer;
  LineText line(longest);
  off_t chunkStart = length;  // the buffer holds [chunkStart, chunkStart + size)
  off_t end = length;         // the end of the line being gathered
  off_t cursor = length;      // its bytes from here to `end` are gathered
  while (end > 0) {
    if (cursor == chunkStart) {
      const off_t size = std::min(kChunk, chunkStart);
      chunkStart -= size;
      readChunk(file, buffer, chunkStart, size);
      if (buffer.size() != static_cast<size_t>(size)) return;  // shortened meanwhile
    }
    // A line's own line feed is its last byte: the one before it ends the
    // line before.
    const off_t limit = std::min(cursor, end - 1);
    off_t start = chunkStart;
    for (off_t p = limit - 1; p >= chunkStart; --p) {
      if (buffer[static_cast<size_t>(p - chunkStart)] == '\n') {
        start = p + 1;
        break;
      }
    }
    line.prepend(std::string_view(buffer.data() + (start - chunkStart),
                                  static_cast<size_t>(cursor - start)));
    cursor = start;
    if (start > chunkStart || start == 0) {
      if (!onLine(line.line(start))) return;
      line.clear();
      end = start;
    }
  }
}

}  // namespace df
