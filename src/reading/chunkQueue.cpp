#include "reading/chunkQueue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "common/stopSignals.h"
#include "common/userError.h"
#include "reading/lineScanner.h"

namespace pulldist {

std::size_t chunkSizeFor(std::int64_t fileSize, unsigned workers) {
    constexpr std::size_t largest = std::size_t{256} << 10;
    constexpr std::size_t smallest = 4096;
    // Two chunks a worker at least, so that even a small file is shared
    // out; from a few MB on the chunks, and so the memory of the chunks in
    // flight, are the same whatever the size of the file.
    const std::int64_t share = fileSize / (2 * static_cast<std::int64_t>(std::max(workers, 1u)));
    if (share >= static_cast<std::int64_t>(largest)) return largest;
    return std::max(smallest, static_cast<std::size_t>(share));
}

std::size_t recordsPerChunk(std::size_t chunkSize) {
    // Six numbers with blanks between them and a line feed take at least 12
    // bytes: only a chunk of lines with fewer numbers (empty lines, say)
    // leaves lines to the calling thread. The records take memory as far as
    // a chunk's lines need them.
    return std::max<std::size_t>(chunkSize / 12, 64);
}

const char* ChunkQueue::Chunk::restBegin() const {
    return rest.data() + blockFront;
}

struct ChunkQueue::Shared {
    enum class State { free, reading, ready };
    // A slot on cache lines of its own: its worker writes it while the
    // calling thread reads its neighbour.
    struct alignas(64) Slot {
        Chunk chunk;
        State state = State::free;
        std::size_t index = 0;  // the chunk of the file it holds
    };

    Shared(int fd, std::string fileName, std::int64_t byteLimit, unsigned workers, std::size_t chunkSize,
           MakeParser makeParser)
        : fd(fd),
          fileName(std::move(fileName)),
          byteLimit(byteLimit),
          chunkSize(std::min(chunkSize, largestChunk)),
          chunks(chunksIn(byteLimit, this->chunkSize)),
          makeParser(std::move(makeParser)),
          slots(slotsFor(workers)) {}

    static std::size_t chunksIn(std::int64_t bytes, std::size_t chunkSize) {
        const std::int64_t size = static_cast<std::int64_t>(chunkSize);
        return bytes <= 0 ? 0 : static_cast<std::size_t>((bytes + size - 1) / size);
    }

    const int fd;
    const std::string fileName;
    const std::int64_t byteLimit;
    const std::size_t chunkSize;
    const std::size_t chunks;  // in the first byteLimit bytes
    const MakeParser makeParser;
    std::vector<Slot> slots;
    std::vector<std::thread> workers;

    std::mutex mutex;
    std::condition_variable room;       // for the workers: a slot was freed
    std::condition_variable slotReady;  // for the calling thread
    bool handWaits = false;             // the calling thread waits on slotReady
    std::size_t nextToRead = 0;         // the next chunk a worker takes
    std::size_t nextToHand = 0;         // the next chunk the calling thread takes
    std::size_t released = 0;           // the chunks the calling thread is done with
    bool stopping = false;
    bool ended = false;                 // a chunk was the last: the file ended there

    void work();
    // Reads chunk `index` into `buffer` after its blockFront bytes, zeroes
    // the blockBack bytes after it, and notes in the chunk how many it read.
    void fill(std::vector<char>& buffer, Chunk& chunk, std::size_t index) const;
    // Turns the chunk's `size` bytes at `begin` into the records of `slot`
    // and its head, rest and tail; `parser` is made on the first call.
    void split(const char* begin, std::size_t size, Chunk& chunk, std::unique_ptr<Parser>& parser,
               std::size_t slot) const;
};

void ChunkQueue::Shared::fill(std::vector<char>& buffer, Chunk& chunk, std::size_t index) const {
    const std::int64_t offset = static_cast<std::int64_t>(index) * static_cast<std::int64_t>(chunkSize);
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(chunkSize, byteLimit - offset));
    char* const into = buffer.data() + blockFront;
    std::size_t got = 0;
    chunk.error.clear();
    while (got < want) {
        const ssize_t n = ::pread(fd, into + got, want - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (n < 0) {
            if (errno == EINTR) continue;
            chunk.error = "cannot read " + fileName + ": " + std::strerror(errno);
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // The room after the bytes read is zeroed, as the readers expect.
    std::memset(into + got, 0, blockBack);
    chunk.bytes = got;
    chunk.last = got < want || index + 1 == chunks;
}

void ChunkQueue::Shared::split(const char* begin, std::size_t size, Chunk& chunk, std::unique_ptr<Parser>& parser,
                               std::size_t slot) const {
    const char* const end = begin + size;
    const char* const first = static_cast<const char*>(std::memchr(begin, '\n', size));
    chunk.restSize = 0;
    chunk.tail.clear();
    if (!first) {
        chunk.anyLineFeed = false;
        chunk.head.assign(begin, end);
        return;
    }
    chunk.anyLineFeed = true;
    chunk.head.assign(begin, first);
    const char* const tail = static_cast<const char*>(::memrchr(begin, '\n', size)) + 1;
    if (!parser) parser = makeParser();
    // The lines after the first line feed, up to the last, as records; what
    // the records leave is copied with zeroed room around it.
    const char* const stop = parser->parse(slot, first + 1, tail);
    if (stop < tail) {
        chunk.restSize = static_cast<std::size_t>(tail - stop);
        chunk.rest.resize(blockFront + chunk.restSize + blockBack);
        std::memset(chunk.rest.data(), 0, blockFront);
        std::memcpy(chunk.rest.data() + blockFront, stop, chunk.restSize);
        std::memset(chunk.rest.data() + blockFront + chunk.restSize, 0, blockBack);
    }
    chunk.tail.assign(tail, end);
}

void ChunkQueue::Shared::work() {
    leaveSignalsToTheMainThread();
    std::unique_ptr<Parser> parser;  // made on this thread at its first chunk
    std::vector<char> buffer;  // this worker's own, reused for every chunk it reads
    for (;;) {
        std::size_t index;
        Slot* slot;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Chunk i goes into slot i mod slots once the calling thread is
            // done with chunk i - slots: a worker waits for that before it
            // takes the next chunk, so any worker may take the slot freed.
            room.wait(lock, [&] { return stopping || nextToRead >= chunks || nextToRead < released + slots.size(); });
            if (stopping || nextToRead >= chunks) return;
            index = nextToRead++;
            slot = &slots[index % slots.size()];
            slot->state = State::reading;
            slot->index = index;
        }
        Chunk& chunk = slot->chunk;
        try {
            chunk.outOfMemory = false;
            if (buffer.empty()) buffer.assign(blockFront + chunkSize + blockBack, '\0');
            fill(buffer, chunk, index);
            if (chunk.error.empty()) {
                split(buffer.data() + blockFront, chunk.bytes, chunk, parser,
                      static_cast<std::size_t>(slot - slots.data()));
            }
        } catch (const std::bad_alloc&) {
            chunk.outOfMemory = true;
        }
        bool wake;
        {
            std::lock_guard<std::mutex> lock(mutex);
            slot->state = State::ready;
            wake = handWaits && index == nextToHand - 1;
        }
        if (wake) slotReady.notify_one();
    }
}

ChunkQueue::ChunkQueue(int fd, const std::string& fileName, std::int64_t byteLimit, unsigned workers,
                       std::size_t chunkSize, MakeParser makeParser)
    : shared_(new Shared(fd, fileName, byteLimit, workers, chunkSize, std::move(makeParser))) {
    Shared& s = *shared_;
    try {
        for (unsigned k = 0; k < workers; ++k) s.workers.emplace_back([&s] { s.work(); });
    } catch (const std::system_error& e) {
        // The system refuses a thread (a limit of processes or of address
        // space): the pass cannot start; the threads begun stop again.
        const std::size_t started = s.workers.size();
        stop();
        throw UserError("cannot start the " + std::to_string(workers) + " threads that read " + fileName +
                        " (the system refused thread " + std::to_string(started + 1) + ": " + e.what() +
                        "); ask for fewer with --threads N: no result file is written");
    } catch (...) {
        stop();
        throw;
    }
}

ChunkQueue::~ChunkQueue() {
    stop();
}

void ChunkQueue::stop() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->room.notify_all();
    for (std::thread& t : shared_->workers) t.join();
    shared_->workers.clear();
}

const ChunkQueue::Chunk* ChunkQueue::next(std::size_t& slot) {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.nextToHand > 0) {
        // The chunk handed out last is done with: its slot takes a later one.
        s.slots[(s.nextToHand - 1) % s.slots.size()].state = Shared::State::free;
        s.released = s.nextToHand;
        s.room.notify_one();
    }
    if (s.ended || s.nextToHand >= s.chunks) return nullptr;
    const std::size_t index = s.nextToHand++;
    slot = index % s.slots.size();
    Shared::Slot& held = s.slots[slot];
    while (!(held.state == Shared::State::ready && held.index == index)) {
        s.handWaits = true;
        s.slotReady.wait(lock);
        s.handWaits = false;
    }
    lock.unlock();
    if (!held.chunk.error.empty()) throw UserError(held.chunk.error);
    if (held.chunk.outOfMemory) throw std::bad_alloc();
    if (held.chunk.last) s.ended = true;
    return &held.chunk;
}

}  // namespace pulldist
