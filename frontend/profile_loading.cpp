/*
 * Loads a profile file for a front end and turns a failure into its ending and message.
 */
#include "frontend/profile_loading.h"

namespace tarvoli {

std::string ProfileLoadFailureMessage(Ending ending, const ProfileFileFault& fault,
                                      const std::string& file, const ShowProfileLine& show)
{
    if (ending == Ending::ProfileFileFaulty) {
        // Only a faulty file has a line to show, so `show` is not called for any other ending.
        return ProfileLoadMessage(ending, fault, show(fault.text, fault.utf8));
    }
    EndingDetail detail;
    detail.file = file;
    return MessageOf(ending, detail);
}

std::optional<ProfileLoadFailure> LoadProfileTable(FileSystem& fs, const std::string& path,
                                                   bool picked, ProfileTable& table,
                                                   const ShowProfileLine& show)
{
    // EndingOf gives nothing for a load that succeeded. The load must come first, as the message
    // below reads the fault from the same `table`.
    const std::optional<Ending> failed = EndingOf(LoadProfileFile(fs, path, picked, table), picked);
    if (!failed) {
        return std::nullopt;
    }
    return ProfileLoadFailure{*failed, ProfileLoadFailureMessage(*failed, table.fault, path, show)};
}

}  // namespace tarvoli
