/*
 * Opens registered devices by name and routes control requests and closes to the open instance. An
 * open runs from the name through the registry to an opener, whose DeviceFile then belongs to the
 * handle table; the handle is the slot number in another form, and the later calls turn it back
 * into a slot. Registry and table each have their own mutex, and neither is held while an opener,
 * a Control call or a CloseHandle deletion runs.
 */
#include "platform/kernel/Devices.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Names.h"

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
// The limit on devices open at one time.
constexpr std::size_t kHandleSlots = 4096;


// Open device files by handle number. Lookups are a single atomic load, since every
// port access of the bench passes here; opening and closing take the lock.
class HandleTable {
public:
    ~HandleTable() {
        // Destroys the instances that were never closed.
        for (auto& slot : slots_) delete slot.load();
    }

    HANDLE Insert(std::unique_ptr<kernel::DeviceFile> file) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < kHandleSlots; ++i) {
            // Relaxed is enough because Insert and Remove change slots only under the mutex held
            // here.
            if (slots_[i].load(std::memory_order_relaxed) == nullptr) {
                // The release store publishes the finished object to the acquire load in Find. The
                // lowest free slot is taken, so a closed handle's number can soon stand for
                // another device.
                slots_[i].store(file.release(), std::memory_order_release);
                // Slot 0 becomes 4 and slot 4095 becomes 16384, so a valid handle is never null
                // and is a multiple of 4.
                return reinterpret_cast<HANDLE>((i + 1) * 4);
            }
        }
        // With the table full, file still owns the instance and destroys it on return.
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }

    // The table keeps ownership; the pointer must not be used once the handle is closed.
    kernel::DeviceFile* Find(HANDLE handle) const {
        std::size_t index = 0;
        if (!SlotOf(handle, index)) return nullptr;
        return slots_[index].load(std::memory_order_acquire);
    }

    bool Remove(HANDLE handle) {
        std::size_t index = 0;
        if (!SlotOf(handle, index)) return false;
        kernel::DeviceFile* file = nullptr;
        {
            std::lock_guard lock(mutex_);
            // The exchange takes the pointer out in one step, so of two closes of one handle only
            // one gets it and the other returns false.
            file = slots_[index].exchange(nullptr, std::memory_order_acq_rel);
        }
        // Deleting after the lock is released lets a device's destructor open or close other
        // devices without deadlock.
        delete file;
        return file != nullptr;
    }

private:
    static bool SlotOf(HANDLE handle, std::size_t& index) {
        auto value = reinterpret_cast<std::uintptr_t>(handle);
        // 12 means slot 2; 0, 6 and 16388 are rejected before the array is touched.
        if (value == 0 || value % 4 != 0 || value / 4 > kHandleSlots) return false;
        index = value / 4 - 1;
        return true;
    }

    std::mutex mutex_;
    std::array<std::atomic<kernel::DeviceFile*>, kHandleSlots> slots_{};
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, kernel::DeviceOpener> openers;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

Registry& Devices() {
    static Registry registry;
    return registry;
}

}  // namespace

namespace kernel {

void RegisterDevice(std::string_view name, DeviceOpener opener) {
    std::lock_guard lock(Devices().mutex);
    // Registering, removing, querying and opening all lower-case the name; a path that skipped
    // this would miss the entry.
    Devices().openers[kernel::LowerCaseText(name)] = std::move(opener);
}

void UnregisterDevice(std::string_view name) {
    std::lock_guard lock(Devices().mutex);
    Devices().openers.erase(kernel::LowerCaseText(name));
}

bool IsDeviceRegistered(std::string_view name) {
    std::lock_guard lock(Devices().mutex);
    return Devices().openers.count(kernel::LowerCaseText(name)) != 0;
}

}  // namespace kernel

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view name(fileName);
    if (!name.starts_with(kDevicePrefix)) {
        // Data files go through the runtime's streams; only devices open here.
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    name.remove_prefix(kDevicePrefix.size());
    // Copied under the lock and called outside it, so an opener may use the registry itself, and
    // unregistering the device meanwhile does not destroy the function being run.
    kernel::DeviceOpener opener;
    {
        std::lock_guard lock(Devices().mutex);
        auto found = Devices().openers.find(kernel::LowerCaseText(name));
        if (found != Devices().openers.end()) opener = found->second;
    }
    // Covers an unknown name as well as a device registered with an empty function.
    if (!opener) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::unique_ptr<kernel::DeviceFile> file = opener(desiredAccess, creationDisposition,
                                                      flagsAndAttributes);
    // The opener has already set the error code, so it is left as it is.
    if (!file) return INVALID_HANDLE_VALUE;
    HANDLE handle = Handles().Insert(std::move(file));
    // After a failed insert the table's own error code has to survive.
    if (handle != INVALID_HANDLE_VALUE) SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL DeviceIoControl(HANDLE device, DWORD controlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     LPOVERLAPPED /*overlapped*/) {
    kernel::DeviceFile* file = Handles().Find(device);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Starts at 0 so the caller reads a defined count even if the device sets none.
    DWORD returned = 0;
    BOOL ok = file->Control(controlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                            &returned);
    // Written for refused requests too; only an invalid handle leaves the caller's variable
    // untouched.
    if (bytesReturned != nullptr) *bytesReturned = returned;
    return ok;
}

BOOL CloseHandle(HANDLE object) {
    // Closing a handle a second time ends here, unless its slot has been reused since.
    if (!Handles().Remove(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
