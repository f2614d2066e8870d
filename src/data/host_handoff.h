#pragma once
// Taking over the host's open connection (the database steps of DBSync).

#include "data/datamodule_library.h"
#include "platform/db/host_handle.h"

namespace conferencia::data {

/// Closes every query and the connection, attaches it to the host's handle,
/// reads (and deletes) the host's session parameters in the host's session,
/// lets go of the handle, replaces the parameter list, attaches again and
/// sets the active language. Errors propagate; what was done stays done:
/// a bad handle leaves the connection closed with its previous list; a
/// failing read or delete leaves it attached with its previous list and the
/// language unchanged.
void attachToHost(TDataModule_Library &module, const conferencia_db_handle *handle);

}  // namespace conferencia::data
