#pragma once

// The texts of the policy checks, the seal query and the launch confirmation, each with its English text.
#define SV_POLICY_TEXTS(X)                                                                                             \
    X(IDS_25, "Reading of passwords is disabled.")                                                                     \
    X(IDS_25A, "Access to the entry is disabled.")                                                                     \
    X(IDS_26, "Modifying of existing entries is disabled.")                                                            \
    X(IDS_27, "Adding of new entries is disabled.")                                                                    \
    X(IDS_28, "Deleting of entries is disabled.")                                                                      \
    X(IDS_29, "This feature is disabled in Sentrova Vault Enterprise Server.")                                         \
    X(IDS_32, "Printing of entries is disabled in Sentrova Vault Enterprise Server.")                                  \
    X(IDS_33, "Export of entries is disabled in Sentrova Vault Enterprise Server.")                                    \
    X(IDS_34, "Saving the database is disabled in Sentrova Vault Enterprise Server.")                                  \
    X(IDS_45, "Synchronizing of the database was disabled on the Sentrova Vault Enterprise Server.")                   \
    X(IDS_150, "Reference entry not found.")                                                                           \
    X(IDS_95, "An active connection to Sentrova Vault Server at \"%s\" is required to access this entry.")             \
    X(IDS_96, "Agree")                                                                                                 \
    X(IDS_97, "Warning")                                                                                               \
    X(IDS_151, "The database expiration time could not be validated.")                                                 \
    X(IDS_152, "Make sure you are connected to the Internet and your firewall allows UDP connections on port %d.")     \
    X(IDS_90, "Sentrova Vault wants to open an unknown program or document.")                                          \
    X(IDS_92, "Do not show me the warning for this location again")                                                    \
    X(IDS_93, "Allow")                                                                                                 \
    X(IDS_94, "Do not allow")                                                                                          \
    X(IDS_0, "Request approval")                                                                                       \
    X(IDS_2, "Break seal")                                                                                             \
    X(txtPasswordNotInAddress,                                                                                         \
      "The address contains <PASS>. The password is never put into an address that is handed to another program, "     \
      "because every user of this computer can read that program's command line.")                                     \
    X(txtTargetStartsWithHyphen, "The target \"%s\" starts with \"-\" and is not started.")                            \
    X(txtCannotOpenTarget, "\"%s\" could not be opened.")
