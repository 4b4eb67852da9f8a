// Loading zip archives from memory through minizip with memory I/O functions.
#include "tool/cabinet.h"

#include <unzip.h>

#include <cstring>
#include <new>

namespace tool {

namespace {

using memory_stream = cabinet::memory_stream;

memory_stream* state_of(voidpf stream) { return static_cast<memory_stream*>(stream); }

voidpf ZCALLBACK mem_open(voidpf opaque, const char*, int) { return opaque; }

uLong ZCALLBACK mem_read(voidpf, voidpf stream, void* buf, uLong n) {
  memory_stream* s = state_of(stream);
  return s ? uLong(s->read(buf, n)) : 0;
}

uLong ZCALLBACK mem_write(voidpf, voidpf stream, const void* buf, uLong n) {
  memory_stream* s = state_of(stream);
  return s ? uLong(s->write(buf, n)) : 0;
}

long ZCALLBACK mem_tell(voidpf, voidpf stream) {
  memory_stream* s = state_of(stream);
  return s ? long(s->position) : -1;
}

long ZCALLBACK mem_seek(voidpf, voidpf stream, uLong offset, int origin) {
  memory_stream* s = state_of(stream);
  return s ? s->seek(offset, origin) : -1;
}

int ZCALLBACK mem_close(voidpf, voidpf stream) {
  memory_stream* s = state_of(stream);
  if (s) s->close();
  return 0;
}

int ZCALLBACK mem_error(voidpf, voidpf stream) {
  memory_stream* s = state_of(stream);
  return s ? s->error : -1;
}

constexpr size_t name_buffer = 260;
constexpr size_t read_chunk = 16384;

// Adds the current entry; answers minizip's result (UNZ_OK to go on).
int extract_current(cabinet& cab, unzFile zip, chars prefix) {
  unz_file_info info{};
  char name[name_buffer + 1] = {};
  int err = unzGetCurrentFileInfo(zip, &info, name, name_buffer, nullptr, 0, nullptr, 0);
  const size_t name_length = strnlen(name, name_buffer);

  string full_name(prefix);
  full_name += chars(name, name_length);
  if (cab.items.exists(full_name)) return UNZ_OK;
  if (err != UNZ_OK) return err;

  const char last = name_length ? name[name_length - 1] : 0;
  if (!name_length || last == '/' || last == '\\') {
    cab.add_item(full_name, array<byte>(), 1);
    return UNZ_OK;
  }

  array<byte> bytes;
  err = unzOpenCurrentFile(zip);
  if (err == UNZ_OK) {
    byte buf[read_chunk];
    int got;
    while ((got = unzReadCurrentFile(zip, buf, unsigned(read_chunk))) > 0) {
      size_t old = bytes.size();
      if (!bytes.try_size(ptrdiff_t(old + size_t(got)))) {
        got = UNZ_INTERNALERROR;  // out of memory: a failed read
        break;
      }
      std::memcpy(bytes.head() + old, buf, size_t(got));
    }
    int closed = unzCloseCurrentFile(zip);
    err = got < 0 ? got : closed;
  }
  cab.add_item(full_name, bytes, 0);
  return err;
}

}  // namespace

size_t cabinet::memory_stream::read(void* buf, size_t n) {
  if (position < 0 || position >= size()) return 0;
  size_t left = size_t(size() - position);
  size_t count = n < left ? n : left;
  std::memcpy(buf, loading->bytes.head() + position, count);
  position += int64_t(count);
  return count;
}

size_t cabinet::memory_stream::write(const void* buf, size_t n) {
  if (!loading || !n) return 0;
  array<byte>& bytes = loading->bytes;
  size_t old = bytes.size();
  if (n > SIZE_MAX / 2 || !bytes.try_size(ptrdiff_t(old + n))) return 0;
  std::memcpy(bytes.head() + old, buf, n);
  return n;
}

int cabinet::memory_stream::seek(uint64_t offset, int origin) {
  int64_t base;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = size();
      break;
    default:
      return -1;
  }
  // Any new position outside the data fails, so that no read ever starts outside it.
  int64_t to = int64_t(uint64_t(base) + offset);
  if (to < 0 || to > size()) return -1;
  position = to;
  return 0;
}

bool cabinet::add_item(const string& full_name, const array<byte>& bytes, int folder) {
  handle<item> it(new item());
  it->folder = folder;
  it->full_name = full_name;
  it->bytes = bytes;
  items[full_name] = it;
  return true;
}

size_t cabinet::load_zip(array<byte> archive_bytes, chars prefix) {
  try {
    memory_stream state;
    state.loading = new item();
    state.loading->bytes = std::move(archive_bytes);
    state.target = this;

    zlib_filefunc_def io{};
    io.zopen_file = mem_open;
    io.zread_file = mem_read;
    io.zwrite_file = mem_write;
    io.ztell_file = mem_tell;
    io.zseek_file = mem_seek;
    io.zclose_file = mem_close;
    io.zerror_file = mem_error;
    io.opaque = &state;

    unzFile zip = unzOpen2(nullptr, &io);
    if (zip) {
      unz_global_info global{};
      if (unzGetGlobalInfo(zip, &global) == UNZ_OK) {
        for (uLong k = 0; k < global.number_entry; ++k) {
          if (extract_current(*this, zip, prefix) != UNZ_OK) break;
          if (k + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) break;
        }
      }
      unzClose(zip);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory while adding items: loading stops with what the cabinet holds.
  }
  return items.size();
}

}  // namespace tool
