# The build's configuration of the program's outside addresses and of its release identity, kept in
# one place: every value is a cache variable (override with -D at configure time) and reaches the code
# through the generated header buildconfig.h of the interface target kestrelio_buildconfig.
include_guard(GLOBAL)

# The maker's addresses. Each is empty by default: a control that would open an empty address is not shown,
# and the legal texts come with the program.
set(KESTRELIO_WEBSITE_URL "" CACHE STRING "Root address of the maker's website, https and ending in /; empty for none")
set(KESTRELIO_SUPPORT_URL "" CACHE STRING
    "Root address of the support and feedback site, https without a path; empty for none")
set(KESTRELIO_SUPPORT_EMAIL "" CACHE STRING "Support e-mail address; empty for none")
set(KESTRELIO_X_URL "" CACHE STRING "The maker's profile page on X; empty for none")
set(KESTRELIO_INSTAGRAM_URL "" CACHE STRING "The maker's profile page on Instagram; empty for none")
set(KESTRELIO_THREADS_URL "" CACHE STRING "The maker's profile page on Threads; empty for none")
set(KESTRELIO_LINKEDIN_URL "" CACHE STRING "The maker's profile page on LinkedIn; empty for none")
set(KESTRELIO_FACEBOOK_URL "" CACHE STRING "The maker's profile page on Facebook; empty for none")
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

# Plain http is taken only to this computer, for test builds.
set(kestrelio_loopback "http://(127\\.[0-9.]+|localhost|\\[::1\\])(:[0-9]+)?")
if(NOT KESTRELIO_WEBSITE_URL STREQUAL ""
   AND NOT KESTRELIO_WEBSITE_URL MATCHES "^(https://[^/]+|${kestrelio_loopback})/$")
    message(FATAL_ERROR "KESTRELIO_WEBSITE_URL must be empty or an https root address ending in /: ${KESTRELIO_WEBSITE_URL}")
endif()
if(NOT KESTRELIO_SUPPORT_URL STREQUAL "" AND NOT KESTRELIO_SUPPORT_URL MATCHES "^(https://[^/]+|${kestrelio_loopback})$")
    message(FATAL_ERROR "KESTRELIO_SUPPORT_URL must be empty or an https root address without a path: ${KESTRELIO_SUPPORT_URL}")
endif()
foreach(profile KESTRELIO_X_URL KESTRELIO_INSTAGRAM_URL KESTRELIO_THREADS_URL KESTRELIO_LINKEDIN_URL
        KESTRELIO_FACEBOOK_URL)
    if(NOT ${profile} STREQUAL "" AND NOT ${profile} MATCHES "^(https://[^/]+|${kestrelio_loopback}/)")
        message(FATAL_ERROR "${profile} must be empty or an https address: ${${profile}}")
    endif()
endforeach()
if(NOT KESTRELIO_SUPPORT_EMAIL STREQUAL "" AND NOT KESTRELIO_SUPPORT_EMAIL MATCHES "^[^@ ]+@[^@ ]+$")
    message(FATAL_ERROR "KESTRELIO_SUPPORT_EMAIL must be empty or an e-mail address: ${KESTRELIO_SUPPORT_EMAIL}")
endif()
# The documentation and the roadmap live on the website and the support site.
set(kestrelio_docs_url "")
if(NOT KESTRELIO_WEBSITE_URL STREQUAL "")
    set(kestrelio_docs_url "${KESTRELIO_WEBSITE_URL}docs/kestrelio")
endif()
set(kestrelio_roadmap_url "")
if(NOT KESTRELIO_SUPPORT_URL STREQUAL "")
    set(kestrelio_roadmap_url "${KESTRELIO_SUPPORT_URL}/roadmap")
endif()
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
