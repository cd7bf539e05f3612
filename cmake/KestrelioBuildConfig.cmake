# The build's configuration of the program's outside addresses and of its release identity, kept in
# one place: every value is a cache variable (override with -D at configure time) and reaches the code
# through the generated header buildconfig.h of the interface target kestrelio_buildconfig.
include_guard(GLOBAL)

set(KESTRELIO_WEBSITE_URL "https://orvendale.example/" CACHE STRING
    "Root address of the maker's website, https and ending in /")
set(KESTRELIO_SUPPORT_URL "https://support.orvendale.example" CACHE STRING
    "Root address of the support and feedback site, https without a path")
set(KESTRELIO_SUPPORT_EMAIL "support@orvendale.example" CACHE STRING "Support e-mail address")
# The maker's profile pages; until it has them, pages of its own website that lead there.
set(KESTRELIO_X_URL "https://orvendale.example/social/x" CACHE STRING "The maker's profile page on X")
set(KESTRELIO_INSTAGRAM_URL "https://orvendale.example/social/instagram" CACHE STRING
    "The maker's profile page on Instagram")
set(KESTRELIO_THREADS_URL "https://orvendale.example/social/threads" CACHE STRING
    "The maker's profile page on Threads")
set(KESTRELIO_LINKEDIN_URL "https://orvendale.example/social/linkedin" CACHE STRING
    "The maker's profile page on LinkedIn")
set(KESTRELIO_FACEBOOK_URL "https://orvendale.example/social/facebook" CACHE STRING
    "The maker's profile page on Facebook")
set(KESTRELIO_BUG_REPORT_BOARD "6b657374726c62756773a001" CACHE STRING
    "Board of the support site for bug reports (24 lower-case hexadecimal digits)")
set(KESTRELIO_FEATURE_REQUEST_BOARD "6b657374726c66656174a002" CACHE STRING
    "Board of the support site for feature requests (24 lower-case hexadecimal digits)")
set(KESTRELIO_ANALYTICS_SERVER "" CACHE STRING
    "Analytics server, https without a path (plain http only to this computer); empty sends nothing")
set(KESTRELIO_ANALYTICS_APP_KEY "" CACHE STRING
    "Application key at the analytics server (40 lower-case hexadecimal digits); empty sends nothing")
set(KESTRELIO_ANALYTICS_SALT "" CACHE STRING "Salt of the analytics requests' checksums; empty sends none")
set(KESTRELIO_UPDATE_BASE_URL "" CACHE STRING
    "Base address of the update feeds, https (plain http only to this computer); empty never checks")
set(KESTRELIO_STORE_API_URL "" CACHE STRING
    "The store route of the maker's catalogue, https (plain http only to this computer); empty asks for none")
set(KESTRELIO_NEWSLETTER_SIGNUP_URL "" CACHE STRING
    "The newsletter sign-up endpoint, https (plain http only to this computer); empty sends no sign-up")
set(KESTRELIO_BUILD_DATE "" CACHE STRING "Build date as yyyy-MM-dd; empty takes the date of the configure run")
option(KESTRELIO_PRERELEASE "Mark this build as a prerelease" OFF)

if(NOT KESTRELIO_WEBSITE_URL MATCHES "^https://[^/]+/$")
    message(FATAL_ERROR "KESTRELIO_WEBSITE_URL must be an https root address ending in /: ${KESTRELIO_WEBSITE_URL}")
endif()
if(NOT KESTRELIO_SUPPORT_URL MATCHES "^https://[^/]+$")
    message(FATAL_ERROR "KESTRELIO_SUPPORT_URL must be an https root address without a path: ${KESTRELIO_SUPPORT_URL}")
endif()
foreach(profile KESTRELIO_X_URL KESTRELIO_INSTAGRAM_URL KESTRELIO_THREADS_URL KESTRELIO_LINKEDIN_URL
        KESTRELIO_FACEBOOK_URL)
    if(NOT ${profile} MATCHES "^https://[^/]+")
        message(FATAL_ERROR "${profile} must be an https address: ${${profile}}")
    endif()
endforeach()
foreach(board KESTRELIO_BUG_REPORT_BOARD KESTRELIO_FEATURE_REQUEST_BOARD)
    if(NOT ${board} MATCHES "^[0-9a-f]+$" OR NOT ${board} MATCHES "^........................$")
        message(FATAL_ERROR "${board} must be 24 lower-case hexadecimal digits: ${${board}}")
    endif()
endforeach()

if(NOT KESTRELIO_ANALYTICS_SERVER STREQUAL ""
   AND NOT KESTRELIO_ANALYTICS_SERVER MATCHES "^https://[^/]+$"
   AND NOT KESTRELIO_ANALYTICS_SERVER MATCHES "^http://(127\\.[0-9.]+|localhost|\\[::1\\])(:[0-9]+)?$")
    message(FATAL_ERROR "KESTRELIO_ANALYTICS_SERVER must be empty or an https root address without a path: ${KESTRELIO_ANALYTICS_SERVER}")
endif()
foreach(endpoint KESTRELIO_UPDATE_BASE_URL KESTRELIO_STORE_API_URL KESTRELIO_NEWSLETTER_SIGNUP_URL)
    if(NOT ${endpoint} STREQUAL ""
       AND NOT ${endpoint} MATCHES "^https://[^/]+"
       AND NOT ${endpoint} MATCHES "^http://(127\\.[0-9.]+|localhost|\\[::1\\])(:[0-9]+)?(/|$)")
        message(FATAL_ERROR "${endpoint} must be empty or an https address: ${${endpoint}}")
    endif()
endforeach()
if(NOT KESTRELIO_ANALYTICS_APP_KEY STREQUAL ""
   AND (NOT KESTRELIO_ANALYTICS_APP_KEY MATCHES "^[0-9a-f]+$"
        OR NOT KESTRELIO_ANALYTICS_APP_KEY MATCHES "^........................................$"))
    message(FATAL_ERROR "KESTRELIO_ANALYTICS_APP_KEY must be empty or 40 lower-case hexadecimal digits: ${KESTRELIO_ANALYTICS_APP_KEY}")
endif()

# The build number is the platform library's, so its settings store and these values name one build.
if(NOT DEFINED KESTRELIO_BUILD_NUMBER)
    message(FATAL_ERROR "Include KestrelioBuildConfig.cmake after the platform library, which sets KESTRELIO_BUILD_NUMBER")
endif()

# The date of the configure run in UTC; SOURCE_DATE_EPOCH makes it reproducible.
set(kestrelio_build_date "${KESTRELIO_BUILD_DATE}")
if(kestrelio_build_date STREQUAL "")
    string(TIMESTAMP kestrelio_build_date "%Y-%m-%d" UTC)
endif()
if(NOT kestrelio_build_date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "KESTRELIO_BUILD_DATE must be written yyyy-MM-dd: ${kestrelio_build_date}")
endif()
if(KESTRELIO_PRERELEASE)
    set(kestrelio_prerelease true)
else()
    set(kestrelio_prerelease false)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/buildconfig.h.in ${CMAKE_BINARY_DIR}/buildconfig/buildconfig.h @ONLY)
add_library(kestrelio_buildconfig INTERFACE)
target_include_directories(kestrelio_buildconfig INTERFACE ${CMAKE_BINARY_DIR}/buildconfig)
