# Makes the Windows installer with wixl, the same bytes from every build of
# one commit: wixl draws a new package code and stamps the summary with the
# moment it runs, and its cabinet takes the files' times. So the product
# code follows the version (a later version is a major upgrade, as Windows
# Installer's rules want), the package code follows the package's content,
# and every time in it is SOURCE_DATE_EPOCH, or where that is not set the
# last commit's time, or a source tarball's release day (source_date.sh).
# cmake -DSOURCE=dir -DTEMPLATE=particules.wxs.in -DVERSION=x.y.z
#       -DINPUTS=file;file... -DOUTPUT=particules.msi -DWIXL=wixl
#       -DMSIBUILD=msibuild -DMSIINFO=msiinfo -DFAKETIME=faketime -P msi.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

# The one UpgradeCode of every version; the product code is named in it.
set(PARTICULES_UPGRADE_CODE 612ad957-315a-4d91-95ae-74dd58e23dca)

execute_process(COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/source_date.sh" "${SOURCE}" "the Windows installer"
                RESULT_VARIABLE result OUTPUT_VARIABLE epoch ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${why}")
endif()

get_filename_component(folder "${OUTPUT}" DIRECTORY)
string(RANDOM LENGTH 8 suffix)
set(scratch "${folder}/.msi-${suffix}")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}")

string(UUID PARTICULES_PRODUCT_CODE NAMESPACE ${PARTICULES_UPGRADE_CODE} NAME "product ${VERSION}" TYPE SHA1 UPPER)
set(PROJECT_VERSION ${VERSION})
configure_file("${TEMPLATE}" "${scratch}/particules.wxs" @ONLY)
set(content "")
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME)
  file(COPY_FILE "${input}" "${scratch}/${name}")
  file(SHA256 "${input}" sum)
  string(APPEND content "${name} ${sum}\n")
endforeach()
file(SHA256 "${scratch}/particules.wxs" sum)
string(APPEND content "particules.wxs ${sum}\n")
string(UUID package_code NAMESPACE ${PARTICULES_UPGRADE_CODE} NAME "package ${content}" TYPE SHA1 UPPER)

# The cabinet dates each file by its time; wixl and msibuild date the
# summary by the clock, which faketime stops at the epoch: -f freezes it
# there, where its plain form would set it running from there, and a run
# that crossed a second would date the summary a second later.
file(GLOB files "${scratch}/*")
run(touch -d "@${epoch}" ${files})
execute_process(COMMAND date -u -d "@${epoch}" "+%Y-%m-%d %H:%M:%S" OUTPUT_VARIABLE stamp
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ENV{TZ} UTC)
execute_process(COMMAND ${FAKETIME} -f "${stamp}" ${WIXL} --arch x86 -o particules.msi particules.wxs
                WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE result ERROR_VARIABLE why)
if(result EQUAL 0)
  # The summary's Subject, Author and Template stay as wixl wrote them;
  # only the package code is ours.
  execute_process(COMMAND ${MSIINFO} suminfo particules.msi WORKING_DIRECTORY "${scratch}" OUTPUT_VARIABLE summary
                  RESULT_VARIABLE result ERROR_VARIABLE why)
  foreach(field Subject Author Template)
    string(REGEX MATCH "(^|\n)${field}: ([^\n]*)" found "${summary}")
    set(${field} "${CMAKE_MATCH_2}")
  endforeach()
endif()
if(result EQUAL 0)
  execute_process(COMMAND ${FAKETIME} -f "${stamp}" ${MSIBUILD} particules.msi -s "${Subject}" "${Author}" "${Template}"
                          "{${package_code}}"
                  WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE result ERROR_VARIABLE why)
endif()
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${scratch}")
  message(FATAL_ERROR "cannot make the installer: ${why}")
endif()
file(RENAME "${scratch}/particules.msi" "${OUTPUT}")
file(REMOVE_RECURSE "${scratch}")
