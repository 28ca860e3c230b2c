#pragma once
// What a test runs as another user (binaries, scripts, bundles, fixtures) must be
// where that user can reach it. The checkout may sit in a folder only its owner can
// enter (what `mktemp -d` makes), and so may $TMPDIR; so the test copies what it
// needs into a fresh folder made here, directly below /tmp, entered and read by
// everybody, and removed with everything in it when the test ends.

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <system_error>

class ReachableFolder {
public:
    ReachableFolder()
    {
        std::string pattern = "/tmp/qv-reachable-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        path_ = pattern;
        ::chmod(path_.c_str(), 0755);
    }
    ReachableFolder(const ReachableFolder&) = delete;
    ReachableFolder& operator=(const ReachableFolder&) = delete;
    ~ReachableFolder()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Copies the file or folder tree `source` to `name` below this folder (its
    // missing parents made) and opens it to everybody: folders 0755, files readable,
    // and executable where their owner may execute them; links are copied as links.
    // The copy's path, or "" when the copy failed.
    std::string copy(const std::string& source, const std::string& name) const
    {
        namespace fs = std::filesystem;
        if (path_.empty()) return {};
        const fs::path target = *this / name;
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error) return {};
        fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error) return {};
        for (fs::path folder = target.parent_path(); folder.string().size() > path_.size(); folder = folder.parent_path())
            openUp(folder);
        openUp(target);
        if (fs::is_directory(fs::symlink_status(target)))
            for (const auto& entry : fs::recursive_directory_iterator(target, error)) openUp(entry.path());
        return error ? std::string() : target.string();
    }

private:
    static void openUp(const std::filesystem::path& path)
    {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
        mode_t mode = S_ISDIR(info.st_mode) || (info.st_mode & S_IXUSR) ? 0755 : 0644;
        ::chmod(path.c_str(), mode);
    }

    std::string path_;
};
