// Reading the lines of a trajectory file on several threads: workers read
// chunks of the file with pread and turn their lines into records, and the
// calling thread takes the records in the order of the lines, together with
// the lines that straddle two chunks, which it reads itself exactly as the
// block reader does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reading/lineFields.h"
#include "reading/linePieces.h"
#include "reading/lineScanner.h"

namespace pulldist {

// The number of threads a pass uses when asked for `threads`: 0 means the
// cores this process may run on (sched_getaffinity), at least 1.
unsigned passThreads(unsigned threads);

// The largest chunk: a line that a worker reads lies within one chunk, so its
// length fits in the 30 bits that a record keeps of it.
constexpr std::size_t largestChunk = std::size_t{1} << 28;

// The chunk size for a file of `fileSize` bytes read by `workers` workers:
// 256 KiB, less for a file of fewer than two such chunks a worker, so that
// even a small file is shared out. A chunk and its records stay small
// enough for a core's second-level cache, and the chunks in flight, not the
// file, set the memory.
std::size_t chunkSizeFor(std::int64_t fileSize, unsigned workers);

// The most lines a worker turns into records in one chunk: the rest of a
// chunk of shorter lines is read by the calling thread. It bounds the memory
// of a chunk's records.
std::size_t recordsPerChunk(std::size_t chunkSize);

// The thread machinery that does not depend on the record: which chunk each
// worker reads next, how many chunks are in flight (a fixed number, so memory
// is bounded whatever the file), and the hand-over in file order.
class ChunkQueue {
public:
    // What the calling thread gets of a chunk of the file. The worker reads
    // the chunk into a buffer of its own, which stays in its core's cache
    // from one chunk to the next; the lines it turns into records are in
    // the records of the chunk's slot, and the few bytes it leaves are
    // copied here.
    struct Chunk {
        bool anyLineFeed = false;  // without one the whole chunk is `head`, a piece of a longer line
        std::string head;          // the bytes before the first line feed
        std::vector<char> rest;    // the whole lines after those in records: blockFront zeroed bytes, the lines, blockBack zeroed bytes
        std::size_t restSize = 0;
        std::string tail;          // the bytes after the last line feed: the start of a line that a later chunk ends
        bool last = false;         // the file ended within the chunk (or at its end)
        std::string error;         // why it could not be read, for a UserError
        bool outOfMemory = false;

        const char* restBegin() const { return rest.data() + blockFront; }
        const char* restEnd() const { return restBegin() + restSize; }
    };
    // What one worker makes of the chunks it reads. Each worker makes its
    // own on its own thread, from its own heap, and uses it alone: nothing it
    // reads for every line shares a cache line with what another thread
    // writes.
    class Parser {
    public:
        virtual ~Parser() = default;
        // Turns the whole lines from `from` to `to` (which ends after a line
        // feed) into the records of the slot, as many as they hold; returns
        // where it stopped. The blockFront bytes before `from` and the blockBack after
        // `to` are readable.
        virtual const char* parse(std::size_t slot, const char* from, const char* to) = 0;
    };
    using MakeParser = std::unique_ptr<Parser> (*)(void* context);

    // The chunks in flight for `workers` workers: one being read by each,
    // and as many again ready for the calling thread (at least four), so
    // that a worker that the system holds up for a while, on a machine
    // shared with other work, does not stop the others at once.
    static std::size_t slotsFor(unsigned workers) { return 2 * static_cast<std::size_t>(workers) + 2; }

    ChunkQueue(int fd, const std::string& fileName, std::int64_t byteLimit, unsigned workers, std::size_t chunkSize,
               MakeParser makeParser, void* context);
    ~ChunkQueue();
    ChunkQueue(const ChunkQueue&) = delete;
    ChunkQueue& operator=(const ChunkQueue&) = delete;

    // The next chunk in file order, once its worker is done with it; nullptr
    // after the last. Throws the UserError of a chunk that could not be read.
    // The chunk stays valid until the next call.
    const Chunk* next(std::size_t& slot);

private:
    void stop();  // the workers told to stop, and joined

    struct Shared;
    std::unique_ptr<Shared> shared_;
};

// Calls onRecords(records, n) and onLine(lengthInBytes, fields, numbersRead)
// for the lines of the open file `fd`, every line once, in the order of the
// lines, reading at most `byteLimit` bytes with `workers` threads.
// Each worker turns the lines it reads into Records with its own copy of
// `recorder`, made on its thread; the recorder must hold copies of what it
// reads, not references to the calling thread's objects. It takes the lines
// in batches of Recorder::batch: recorder.line(k, lengthInBytes, fields,
// numbersRead) keeps line k of a batch (lengthInBytes is below
// largestChunk), recorder.records(n, out) writes the Records of the batch's
// first n lines to out. The lines that the workers leave (those that
// straddle two chunks, and the end of a chunk of lines too short for its
// records) go to onLine on the calling thread. The lines, their lengths and
// fields are those scanLines gives.
template <class Record, class Recorder, class OnRecords, class OnLine>
void scanLinesOnThreads(int fd, const std::string& fileName, std::int64_t byteLimit, unsigned workers,
                        std::size_t chunkSize, const Recorder& recorder, OnRecords&& onRecords, OnLine&& onLine) {
    // The records of one slot, on cache lines of their own: a worker writes
    // the count while the calling thread reads another slot's.
    struct alignas(64) SlotRecords {
        std::unique_ptr<Record[]> at;  // `most` of them, written only as far as a chunk needs
        std::size_t count = 0;
    };
    struct Context {
        const Recorder& recorder;
        std::vector<SlotRecords> records;
        std::size_t most;
    } context{recorder, {}, recordsPerChunk(chunkSize)};
    class Worker final : public ChunkQueue::Parser {
    public:
        explicit Worker(Context& context)
            : recorder_(context.recorder), records_(context.records.data()), most_(context.most) {}
        const char* parse(std::size_t slot, const char* from, const char* to) override {
            SlotRecords& out = records_[slot];
            if (!out.at) out.at.reset(new Record[most_]);
            Record* const at = out.at.get();
            std::size_t n = 0, k = 0;
            const char* const stop = readWholeLines(
                from, to, readers_,
                [&](std::int64_t length, const double f[fieldsPerLine], int numbers) {
                    recorder_.line(k, static_cast<std::uint32_t>(length), f, numbers);
                    if (++k == Recorder::batch) {
                        recorder_.records(k, at + n);
                        n += k;
                        k = 0;
                    }
                },
                most_);
            if (k > 0) recorder_.records(k, at + n);
            out.count = n + k;
            return stop;
        }

    private:
        Recorder recorder_;
        SlotRecords* const records_;
        const std::size_t most_;
        LineReaders readers_;
    };
    const ChunkQueue::MakeParser makeParser = [](void* c) -> std::unique_ptr<ChunkQueue::Parser> {
        return std::unique_ptr<ChunkQueue::Parser>(new Worker(*static_cast<Context*>(c)));
    };
    context.records.resize(ChunkQueue::slotsFor(workers));
    ChunkQueue queue(fd, fileName, byteLimit, workers, chunkSize, makeParser, &context);

    LinePieces pieces;
    bool inLine = false;
    std::int64_t lineLength = 0;
    double fields[fieldsPerLine];
    LineReaders readers;  // for the lines of a chunk that its worker left
    std::size_t slot = 0;
    while (const ChunkQueue::Chunk* chunk = queue.next(slot)) {
        const char* const head = chunk->head.data();
        const std::size_t headSize = chunk->head.size();
        if (!chunk->anyLineFeed) {
            // No line feed in the whole chunk: the open line goes on.
            if (headSize == 0) continue;
            if (!inLine) pieces.start();
            pieces.append(head, head + headSize);
            lineLength += static_cast<std::int64_t>(headSize);
            inLine = true;
            continue;
        }
        // The line that ends at the chunk's first line feed.
        if (!inLine) pieces.start();
        pieces.append(head, head + headSize);
        lineLength += static_cast<std::int64_t>(headSize);
        const int numbers = pieces.finish(fields);
        onLine(lineLength, fields, numbers);
        inLine = false;
        lineLength = 0;
        const SlotRecords& records = context.records[slot];
        onRecords(static_cast<const Record*>(records.at.get()), records.count);
        for (const char* p = chunk->restBegin(); p < chunk->restEnd();) {
            p = readWholeLines(p, chunk->restEnd(), readers, onLine);
        }
        if (!chunk->tail.empty()) {
            pieces.start();
            pieces.append(chunk->tail.data(), chunk->tail.data() + chunk->tail.size());
            lineLength = static_cast<std::int64_t>(chunk->tail.size());
            inLine = true;
        }
    }
    if (inLine) {
        const int numbers = pieces.finish(fields);
        onLine(lineLength, fields, numbers);
    }
}

}  // namespace pulldist
