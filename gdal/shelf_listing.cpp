// Listing a shelf: through the file layer's one pass over each folder on
// the file system, or through VSI for a shelf inside an archive.
#include "gdal/shelf_listing.h"

#include "cpl_string.h"
#include "cpl_vsi.h"
#include "files/folder_read.h"
#include "gdal/shelf_check.h"
#include "gdal/vsi_folder.h"
#include "mapdb/database_files.h"

namespace quintaro::gdal {

namespace {

// The path of `folder` (relative to the shelf: "" or ending in '/').
std::string FolderPath(const std::string& shelf, const std::string& folder) {
  return folder.empty() ? shelf : shelf + "/" + folder.substr(0, folder.size() - 1);
}

// The entries of `folder` (relative to the shelf: "" or ending in '/')
// through VSI, from one listing; with `recursive`, those of its
// subfolders too. Only a name that no database's file has is asked
// whether it is a folder, and only to go into it. false when the shelf
// itself cannot be listed.
bool ListVsiFolder(const std::string& shelf, const std::string& folder, bool recursive,
                   std::vector<mapdb::ShelfEntry>& entries) {
  const std::string path = FolderPath(shelf, folder);
  const CPLStringList names(VSIReadDirEx(path.c_str(), 0));
  if (names.List() == nullptr) {
    // An empty folder, or none at all.
    return !folder.empty() || IsVsiFolder(path);
  }
  for (int i = 0; i < names.Count(); ++i) {
    const std::string name = names[i];
    if (name == "." || name == "..") continue;
    mapdb::ShelfEntry entry;
    entry.path = folder + name;
    if (recursive && !mapdb::OfADatabase(name)) entry.folder = IsVsiFolder(path + "/" + name);
    entries.push_back(std::move(entry));
    if (entries.back().folder) ListVsiFolder(shelf, entries.back().path + "/", recursive, entries);
  }
  return true;
}

// The same for a shelf of the file system, with the file layer's one pass
// over each folder (files/folder_read.h), which tells each entry's kind
// and each regular file's inode number. A symbolic link to a folder is not
// followed, as --check --recursive follows none: a link back up the tree
// would otherwise list the shelf again and again.
bool ListLocalFolder(const std::string& shelf, const std::string& folder, bool recursive,
                     ShelfListing& listing) {
  const std::string path = FolderPath(shelf, folder);
  files::FolderRead read = files::ReadFolder(path);
  if (!read.listed) return !folder.empty();
  for (std::size_t i = 0; i < read.names.size(); ++i) {
    const std::string& name = read.names[i];
    mapdb::ShelfEntry entry;
    entry.path = folder + name;
    if (recursive && !mapdb::OfADatabase(name)) {
      entry.folder = read.kinds[i] == files::EntryKind::kFolder;
    }
    listing.entries.push_back(std::move(entry));
    listing.fileInodes.push_back(read.fileInodes[i]);
    if (listing.entries.back().folder) {
      ListLocalFolder(shelf, listing.entries.back().path + "/", recursive, listing);
    }
  }
  return true;
}

}  // namespace

std::optional<ShelfListing> ListShelf(const std::string& folder, bool recursive) {
  ShelfListing listing;
  if (ShelfOnFileSystem(folder)) {
    if (!ListLocalFolder(folder, "", recursive, listing)) return std::nullopt;
  } else if (!ListVsiFolder(folder, "", recursive, listing.entries)) {
    return std::nullopt;
  }
  return listing;
}

}  // namespace quintaro::gdal
