// The words that the access rules are written in.
#pragma once

#include <functional>

#include "backend/access_rules.h"

namespace backend::checks {

/// Tells whether a request can be allowed, and adds the guards under which it is.
using ItemCheck = std::function<bool(const ItemAccess&, Condition& guards)>;
using Attributes = std::vector<std::string_view>;

/// This attribute of the key is the caller's id.
ItemCheck Own(std::string_view attribute);

/// The row that is put, and any row that is replaced or deleted, has the caller's id here.
ItemCheck HeldByCaller(std::string_view attribute);

/// The row that is put has the caller's id here, whatever it replaces.
ItemCheck NamesCaller(std::string_view attribute);

/// The write creates no row.
ItemCheck RowExists();

/// The write only gives these attributes, besides the key, values that it brings along.
ItemCheck SetsOnly(Attributes attributes);

/// The write replaces no row.
ItemCheck RowIsNew();

/// The update leaves `Banned` and `ComplaintBan` alone, can only create `Bans` as 0, and does not
/// take "Banned" out of `Flags`.
ItemCheck KeepsBans();

/// The photo reference is not a ban, replaces none, and cannot come before one in a list.
ItemCheck IsNotPhotoBan();

using ObjectCheck = bool (*)(const ObjectAccess&);

bool AnyKey(const ObjectAccess& access);
/// "caller's id/file"
bool InOwnFolder(const ObjectAccess& access);
/// "checksum[-suffix].jpg", where the checksum is the MD5 of the contents.
bool IsPhotoOfItsKey(const ObjectAccess& access);
/// "checksum[-suffix]-t.jpg"
bool IsPhotoThumb(const ObjectAccess& access);
/// "folders/name_SENDER.wlp", where SENDER is the caller's id with "_" for ":".
bool IsLogPackage(const ObjectAccess& access);
/// "folders/name_did_DEVICE.wlp", of an app that has no id: DEVICE is 32 hexadecimal digits that
/// only the device and the backend's operator know.
bool IsDeviceLog(const ObjectAccess& access);

}  // namespace backend::checks
