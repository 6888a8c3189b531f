#include "platform/os_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/reparse_tag.h"
#include "system_path.h"
#include "wide_text.h"

namespace os_files {

namespace {

HANDLE Native(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// True when the entry at path itself (not followed) is a symbolic link or a junction. Other
// reparse points, such as a OneDrive file, are ordinary files and folders.
bool IsLinkEntry(const std::filesystem::path& path, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    const HANDLE entry =
        CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // An entry whose tag cannot be read is taken as a link: it is not followed or removed.
    if (entry == INVALID_HANDLE_VALUE) return true;
    FILE_ATTRIBUTE_TAG_INFO info{};
    const bool read =
        GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &info, sizeof info) != 0;
    CloseHandle(entry);
    return !read || IsLinkReparseTag(info.ReparseTag);
}

void SetReadOnly(const std::filesystem::path& path, DWORD attributes, bool readOnly) {
    attributes = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                          : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(SystemPath(path).c_str(),
                       attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes);
}

// Runs remove on the entry at path with a read-only mark taken off first, which Windows
// alone lets stop a deletion: the program's files are its own, as a save holds too. The mark
// goes back when the entry stays. A link keeps its mark: it is removed as it is.
template <typename Remove>
bool RemoveMarkedReadOnly(const std::filesystem::path& path, DWORD attributes, Remove remove) {
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_READONLY) && !IsLinkEntry(path, attributes);
    if (readOnly) SetReadOnly(path, attributes, false);
    const bool removed = remove();
    if (!removed && readOnly) SetReadOnly(path, attributes, true);
    return removed;
}

}  // namespace

FileHandle CreateNewFile(const std::filesystem::path& path, bool& exists) {
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    exists = file == INVALID_HANDLE_VALUE &&
             (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS);
    return file == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(file);
}

FileHandle KeepClaim(FileHandle) {
    // Another handle would keep the replacement from renaming the file.
    return kNoFile;
}

void ReleaseClaim(FileHandle) {}

bool RemoveUnclaimed(const std::filesystem::path& path) {
    // A file that a save holds open (without sharing) cannot be deleted: DeleteFileW fails.
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        IsLinkEntry(path, attributes))
        return false;
    return RemoveMarkedReadOnly(path, attributes,
                                [&] { return DeleteFileW(SystemPath(path).c_str()) != 0; });
}

void SetClaimRaceHookForTesting(ClaimRaceHook) {}

bool RemoveEntry(const std::filesystem::path& path) {
    return RemoveMarkedReadOnly(path, GetFileAttributesW(SystemPath(path).c_str()), [&] {
        std::error_code error;
        std::filesystem::remove(path, error);
        return !error;
    });
}

std::int64_t WriteSome(FileHandle file, const char* data, std::size_t size) {
    const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(Native(file), data, piece, &written, nullptr)) return -1;
    return written;
}

bool FlushToDisk(FileHandle file) { return FlushFileBuffers(Native(file)) != 0; }

bool CloseFile(FileHandle file) { return CloseHandle(Native(file)) != 0; }

void CopyAccessRights(FileHandle, const std::filesystem::path&) {
    // A new file takes the rights its folder passes on, as the replaced one did.
}

namespace {

// The rename with POSIX semantics (Windows 10 and later, on NTFS): it replaces a file that a
// reader holds open (sharing deletion), which the plain rename refuses. The file's bytes are
// on the disk already; the rename itself is not written through.
bool ReplaceOpenFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    struct RenameInformation {
        DWORD flags;
        HANDLE rootDirectory;
        DWORD nameBytes;
        WCHAR name[1];
    };
    // FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS, FileRenameInfoEx.
    constexpr DWORD kReplaceWithPosixSemantics = 0x1 | 0x2;
    constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    std::error_code error;
    const std::wstring target = std::filesystem::absolute(to, error).wstring();
    if (error) return false;
    std::vector<unsigned char> buffer(sizeof(RenameInformation) + target.size() * sizeof(WCHAR));
    auto* rename = reinterpret_cast<RenameInformation*>(buffer.data());
    rename->flags = kReplaceWithPosixSemantics;
    rename->nameBytes = static_cast<DWORD>(target.size() * sizeof(WCHAR));
    std::copy(target.begin(), target.end(), rename->name);
    const HANDLE file = CreateFileW(SystemPath(from).c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool renamed = SetFileInformationByHandle(file, kRenameInfoEx, buffer.data(),
                                                    static_cast<DWORD>(buffer.size())) != 0;
    CloseHandle(file);
    return renamed;
}

}  // namespace

bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A read-only file is replaced as on Linux, and the new version stays read-only: the
    // program's files are its own, and refusing would lose every later save. MoveFileExW
    // refuses a read-only target, so the mark goes to the new version first and comes off
    // the old one only for the replacement.
    const DWORD target = GetFileAttributesW(SystemPath(to).c_str());
    const bool readOnly = target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_READONLY) &&
                          !(target & FILE_ATTRIBUTE_DIRECTORY);
    const DWORD source = GetFileAttributesW(SystemPath(from).c_str());
    if (readOnly && source != INVALID_FILE_ATTRIBUTES) {
        SetReadOnly(from, source, true);
        SetReadOnly(to, target, false);
    }
    const bool replaced = MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
                          (GetLastError() == ERROR_ACCESS_DENIED && ReplaceOpenFile(from, to));
    if (!replaced && readOnly && source != INVALID_FILE_ATTRIBUTES) {
        SetReadOnly(to, target, true);
        SetReadOnly(from, source, false);  // so that the failed save's temporary can go
    }
    return replaced;
}

void SyncFolderOf(const std::filesystem::path&) {
    // MOVEFILE_WRITE_THROUGH has made the rename durable.
}

bool IsLink(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && IsLinkEntry(path, attributes);
}

namespace {

// The reparse data of a symbolic link or a junction, as the file system hands it out.
struct ReparseData {
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    USHORT substituteNameOffset;
    USHORT substituteNameLength;
    USHORT printNameOffset;
    USHORT printNameLength;
    // A symbolic link has a ULONG of flags here; a junction's path buffer starts at once.
};

std::wstring NameAt(const wchar_t* buffer, USHORT offset, USHORT length) {
    return std::wstring(buffer + offset / sizeof(wchar_t), length / sizeof(wchar_t));
}

}  // namespace

bool ReadLink(const std::filesystem::path& path, std::filesystem::path& target) {
    const HANDLE link =
        CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link == INVALID_HANDLE_VALUE) return false;
    alignas(8) unsigned char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD size = 0;
    const bool read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer,
                                      sizeof buffer, &size, nullptr) != 0;
    CloseHandle(link);
    if (!read || size < sizeof(ReparseData)) return false;
    const auto* data = reinterpret_cast<const ReparseData*>(buffer);
    const unsigned char* names = buffer + sizeof(ReparseData);
    if (data->tag == IO_REPARSE_TAG_SYMLINK) {
        names += sizeof(ULONG);  // the link's flags: relative or not shows in the name itself
    } else if (!IsLinkReparseTag(data->tag)) {
        return false;
    }
    const auto* text = reinterpret_cast<const wchar_t*>(names);
    // The print name is the path as the user gave it; the substitute name carries the
    // system's \??\ prefix, taken off when the print name is missing.
    std::wstring name = NameAt(text, data->printNameOffset, data->printNameLength);
    if (name.empty()) {
        name = NameAt(text, data->substituteNameOffset, data->substituteNameLength);
        if (name.rfind(L"\\??\\", 0) == 0) name.erase(0, 4);
    }
    if (name.empty()) return false;
    target = name;  // a relative one is taken from the link's folder by the caller
    return true;
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

int OpenSharedForReading(const std::filesystem::path& path) {
    // The C library's own opening shares no deletion; the handle is not inherited.
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) CloseHandle(file);
    return descriptor;
}

std::FILE* OpenStreamForReading(const char* utf8Path) {
    const int descriptor = OpenDescriptorForReading(utf8Path);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = _fdopen(descriptor, "rb");
    if (stream == nullptr) _close(descriptor);
    return stream;
}

int OpenDescriptorForReading(const char* utf8Path) {
    return OpenSharedForReading(std::filesystem::path(WideFromUtf8(utf8Path)));
}

void CloseDescriptor(int descriptor) { _close(descriptor); }

}  // namespace os_files
