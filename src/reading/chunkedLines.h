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

// The chunk size for a file of `fileSize` bytes read by `workers` workers:
// 1 MiB, less for a small file, so that even a small file is shared out.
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
    // One chunk of the file and what a worker made of it.
    struct Chunk {
        std::vector<char> buffer;  // blockFront + chunk size + blockBack bytes, zeroed room around
        std::size_t size = 0;      // bytes read
        bool last = false;         // the file ended within the chunk (or at its end)
        std::string error;         // why it could not be read, for a UserError
        bool outOfMemory = false;
        const char* parsedFrom = nullptr;  // the lines that the worker read: after the first line feed
        const char* parsedTo = nullptr;    // to where it stopped
        const char* tail = nullptr;        // after the last line feed: the start of the line it leaves open

        const char* data() const { return buffer.data() + blockFront; }
    };
    // Turns the lines of a chunk whose bytes are in place into the records
    // of its slot, on a worker thread.
    using Parse = void (*)(void* context, std::size_t slot, Chunk& chunk, LineReaders& readers);

    // The chunks in flight for `workers` workers: one being read by each,
    // and two ready for the calling thread.
    static std::size_t slotsFor(unsigned workers) { return workers + 2; }

    ChunkQueue(int fd, const std::string& fileName, std::int64_t byteLimit, unsigned workers, std::size_t chunkSize,
               Parse parse, void* context);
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

// Calls onRecords(records, n) for runs of the lines of the open file `fd`,
// every line once, in the order of the lines, reading at most `byteLimit` bytes with `workers` threads;
// makeRecord(lengthInBytes, fields, numbersRead) turns a line into its record,
// on a worker thread or on the calling one, and must only read shared state.
// The lines, their lengths and fields are those scanLines gives.
template <class Record, class MakeRecord, class OnRecords>
void scanLinesOnThreads(int fd, const std::string& fileName, std::int64_t byteLimit, unsigned workers,
                        std::size_t chunkSize, const MakeRecord& makeRecord, OnRecords&& onRecords) {
    struct Context {
        const MakeRecord& make;
        std::vector<std::vector<Record>> records;
        std::size_t most;
    } context{makeRecord, {}, recordsPerChunk(chunkSize)};
    const ChunkQueue::Parse parse = [](void* c, std::size_t slot, ChunkQueue::Chunk& chunk, LineReaders& readers) {
        Context& self = *static_cast<Context*>(c);
        std::vector<Record>& out = self.records[slot];
        out.clear();
        chunk.parsedTo = readWholeLines(
            chunk.parsedFrom, chunk.tail, readers,
            [&](std::int64_t length, const double f[fieldsPerLine], int numbers) {
                out.push_back(self.make(length, f, numbers));
            },
            self.most);
    };
    context.records.resize(ChunkQueue::slotsFor(workers));
    ChunkQueue queue(fd, fileName, byteLimit, workers, chunkSize, parse, &context);

    LinePieces pieces;
    bool inLine = false;
    std::int64_t lineLength = 0;
    double fields[fieldsPerLine];
    LineReaders readers;  // for the lines of a chunk that its worker left
    auto onLine = [&](std::int64_t length, const double f[fieldsPerLine], int numbers) {
        const Record r = makeRecord(length, f, numbers);
        onRecords(&r, std::size_t{1});
    };
    std::size_t slot = 0;
    while (const ChunkQueue::Chunk* chunk = queue.next(slot)) {
        const char* const begin = chunk->data();
        const char* const end = begin + chunk->size;
        if (!chunk->parsedFrom) {
            // No line feed in the whole chunk: the open line goes on.
            if (chunk->size == 0) continue;
            if (!inLine) pieces.start();
            pieces.append(begin, end);
            lineLength += end - begin;
            inLine = true;
            continue;
        }
        // The line that ends at the chunk's first line feed.
        if (!inLine) pieces.start();
        const char* const firstFeed = chunk->parsedFrom - 1;
        pieces.append(begin, firstFeed);
        lineLength += firstFeed - begin;
        const int numbers = pieces.finish(fields);
        onLine(lineLength, fields, numbers);
        inLine = false;
        lineLength = 0;
        onRecords(context.records[slot].data(), context.records[slot].size());
        for (const char* p = chunk->parsedTo; p < chunk->tail;) p = readWholeLines(p, chunk->tail, readers, onLine);
        if (chunk->tail < end) {
            pieces.start();
            pieces.append(chunk->tail, end);
            lineLength = end - chunk->tail;
            inLine = true;
        }
    }
    if (inLine) {
        const int numbers = pieces.finish(fields);
        onLine(lineLength, fields, numbers);
    }
}

}  // namespace pulldist
