#include "textLines.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convertError.h"

namespace pullconvert {

namespace {

constexpr std::size_t blockSize = 1 << 20;
// A line longer than this is no line of an engine's table.
constexpr std::size_t longestLine = std::size_t{64} << 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

LineReader::LineReader(std::string path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "rb");
    if (!file_) throw InputError("cannot open " + path_ + ": " + std::strerror(errno));
    buffer_.resize(blockSize);
}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

std::string LineReader::where() const {
    return path_ + ": line " + std::to_string(lineNumber_) + ": ";
}

bool LineReader::regularFile() const {
    struct stat s;
    return ::stat(path_.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

Findings LineReader::findings() const {
    if (!unterminated_) return {};
    return {Finding{FindingKind::cutShort, path_, {}, {}, {}}};
}

// Moves the unread rest to the front and reads one more block after it.
bool LineReader::fill() {
    if (atEnd_) return false;
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    if (buffer_.size() - end_ < blockSize) {
        if (buffer_.size() >= longestLine) {
            throw InputError(path_ + ": line " + std::to_string(lineNumber_ + 1) + " is longer than " +
                             std::to_string(longestLine >> 20) + " MB: not a text table");
        }
        buffer_.resize(buffer_.size() * 2);
    }
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    end_ += got;
    if (got == 0) {
        if (std::ferror(file_)) throw InputError("cannot read " + path_ + ": " + std::strerror(errno));
        atEnd_ = true;
        return false;
    }
    return true;
}

bool LineReader::next(std::string_view& line) {
    std::size_t searched = start_;
    for (;;) {
        const void* found = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        if (found) {
            const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
            std::size_t length = stop - start_;
            if (length > 0 && buffer_[stop - 1] == '\r') --length;
            line = std::string_view(buffer_.data() + start_, length);
            start_ = stop + 1;
            ++lineNumber_;
            return true;
        }
        const std::size_t unread = end_ - start_;
        if (!fill()) {
            if (end_ == start_) return false;
            // The last line has no line end.
            unterminated_ = true;
            std::size_t length = end_ - start_;
            if (buffer_[end_ - 1] == '\r') --length;
            line = std::string_view(buffer_.data() + start_, length);
            start_ = end_;
            ++lineNumber_;
            return true;
        }
        searched = start_ + unread;
    }
}

void splitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t begin = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > begin) words.push_back(line.substr(begin, i - begin));
    }
}

std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void splitCommaFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t begin = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] == '"') quoted = !quoted;  // "" inside quotes toggles twice
        if (i < line.size() && (quoted || line[i] != ',')) continue;
        std::string_view field = trimmed(line.substr(begin, i - begin));
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
        fields.push_back(field);
        begin = i + 1;
    }
}

std::string unquoted(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        text += field[i];
        if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
    }
    return text;
}

std::string quoted(std::string_view field) {
    constexpr std::size_t longest = 80;
    if (field.size() <= longest) return "\"" + std::string(field) + "\"";
    return "\"" + std::string(field.substr(0, longest)) + "...\" (" + std::to_string(field.size()) + " characters)";
}

double halfLastDigit(double v) {
    if (v == 0) return 0;
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 5);
}

std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

bool readNumber(std::string_view field, double& value) {
    const char* first = field.data();
    const char* last = first + field.size();
    if (first != last && *first == '+') ++first;
    if (first == last || *first == '+') return false;
    const std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
    // Out of range: strtod's answer (inf, or a denormal or zero) is what the
    // engine meant; from_chars leaves the value unset, so take it from strtod.
    if (r.ec == std::errc::result_out_of_range && r.ptr == last) {
        value = std::strtod(std::string(first, last).c_str(), nullptr);
        return true;
    }
    return r.ec == std::errc() && r.ptr == last;
}

void refuseNumber(std::string_view field, const LineReader& at, const std::string& column, bool isNumber) {
    throw InputError(at.where() + "the field " + quoted(field) + " of column " + column +
                     (isNumber ? " is not a finite number" : " is not a number"));
}

}  // namespace pullconvert
