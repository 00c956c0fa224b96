// The thread glue of a pass on several threads, which knows nothing of what
// a line holds: which chunk of the file each worker reads next, how many
// chunks are in flight (a fixed number, so that memory is bounded whatever
// the file), and the hand-over of the chunks to the calling thread in file
// order. A worker hands over only what its Parser made of a chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pulldist {

// The largest chunk: a line that a worker reads lies within one chunk, so its
// length fits in the bits that a record keeps of it.
constexpr std::size_t largestChunk = std::size_t{1} << 24;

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

class ChunkQueue {
public:
    // What the calling thread gets of a chunk of the file. The worker reads
    // the chunk into a buffer of its own, which stays in its core's cache
    // from one chunk to the next; the lines it turns into records are in
    // the records of the chunk's slot, and the few bytes it leaves are
    // copied here.
    struct Chunk {
        std::size_t bytes = 0;     // read from the file
        bool anyLineFeed = false;  // without one the whole chunk is `head`, a piece of a longer line
        std::string head;          // the bytes before the first line feed
        std::vector<char> rest;    // the whole lines after those in records: blockFront zeroed bytes, the lines, blockBack zeroed bytes
        std::size_t restSize = 0;
        std::string tail;          // the bytes after the last line feed: the start of a line that a later chunk ends
        bool last = false;         // the file ended within the chunk (or at its end)
        std::string error;         // why it could not be read, for a UserError
        bool outOfMemory = false;

        const char* restBegin() const;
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
        // where it stopped. The blockFront bytes before `from` and the
        // blockBack after `to` are readable.
        virtual const char* parse(std::size_t slot, const char* from, const char* to) = 0;
    };
    // Called once on each worker's thread, at its first chunk.
    using MakeParser = std::function<std::unique_ptr<Parser>()>;

    // The chunks in flight for `workers` workers: one being read by each,
    // and as many again ready for the calling thread (at least four), so
    // that a worker that the system holds up for a while, on a machine
    // shared with other work, does not stop the others at once.
    static std::size_t slotsFor(unsigned workers) { return 2 * static_cast<std::size_t>(workers) + 2; }

    // Starts `workers` threads reading the first `byteLimit` bytes of `fd` in
    // chunks of `chunkSize` (at most largestChunk).
    ChunkQueue(int fd, const std::string& fileName, std::int64_t byteLimit, unsigned workers, std::size_t chunkSize,
               MakeParser makeParser);
    ~ChunkQueue();
    ChunkQueue(const ChunkQueue&) = delete;
    ChunkQueue& operator=(const ChunkQueue&) = delete;

    // The next chunk in file order, once its worker is done with it, and the
    // slot it is in; nullptr after the last. Throws the UserError of a chunk
    // that could not be read. The chunk stays valid until the next call.
    const Chunk* next(std::size_t& slot);

private:
    void stop();  // the workers told to stop, and joined

    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace pulldist
