// Accounts that a test run as root makes for itself and removes at its
// end: a user with a group of its own, one more group it belongs to, and
// a home directory, so that what a program started as that user gets can
// be told apart from root's, nobody's and the launcher's.
#pragma once

#include <sys/types.h>

#include <string>

class TestUser {
 public:
  // Makes the account (useradd, groupadd); throws when that fails.
  TestUser();
  ~TestUser();
  TestUser(const TestUser&) = delete;
  TestUser& operator=(const TestUser&) = delete;

  uid_t uid = 0;
  gid_t gid = 0;       // its own group, named as the user
  gid_t otherGid = 0;  // the group it is a member of besides
  std::string name;
  std::string otherGroup;
  std::string home;  // made by useradd, the user's
};

// A user ID that no account names.
uid_t UnusedUserId();
