# Fails unless a Windows DLL's export table holds exactly the five plain names of the library (a
# host finds them by name with GetProcAddress; a stdcall-decorated name would not match) and its
# machine is the one expected.
#
# The DLL built from the public header, a stub of the five exports and the library's
# module-definition file, as a 32-bit DLL:
#   cmake -DTOOLCHAIN=mingw -DCXX=<i686-w64-mingw32-g++> -DOBJDUMP=<i686-w64-mingw32-objdump>
#         -DINCLUDE_DIR=<include/> -DSOURCE=<StubExports.cpp> -DDEF_FILE=<.def> -DWORK_DIR=<dir>
#         -P CheckDllExports.cmake
#   TOOLCHAIN=msvc builds the same with clang in MSVC mode (CXX=clang++) and LINKER=<lld-link>,
#   which follows the Microsoft linker's rules for module-definition files and dllexport.
# The library's own DLL, built for Windows:
#   cmake -DDLL=<V95396_IR20391.dll> -DOBJDUMP=<objdump> -DFORMAT=pei-i386|pei-x86-64
#         -P CheckDllExports.cmake
if(DEFINED DLL)
    set(dll ${DLL})
    set(required OBJDUMP FORMAT)
else()
    set(required TOOLCHAIN CXX OBJDUMP INCLUDE_DIR SOURCE DEF_FILE WORK_DIR)
    set(FORMAT pei-i386)
endif()
foreach(var IN LISTS required)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

if(NOT OBJDUMP OR (NOT DEFINED DLL AND NOT CXX))
    message(FATAL_ERROR "the cross tools are not installed (i686-w64-mingw32-g++ and "
        "i686-w64-mingw32-objdump: Debian package g++-mingw-w64-i686)")
endif()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "failed or warned: ${command}\n${out}${err}")
    endif()
endfunction()

# Builds the stub DLL into WORK_DIR and sets dll to its path.
function(build_stub_dll)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${WORK_DIR})
    set(dll ${WORK_DIR}/V95396_IR20391.dll)
    set(compile_flags -std=c++20 -Wall -Wextra -Werror -DV95396_IR20391_BUILDING -I${INCLUDE_DIR})
    if(TOOLCHAIN STREQUAL "mingw")
        # The same link options as the library target's MinGW branch.
        run(${CXX} ${compile_flags} -shared ${SOURCE} ${DEF_FILE} -Wl,--enable-stdcall-fixup
            -Wl,--fatal-warnings -o ${dll})
    elseif(TOOLCHAIN STREQUAL "msvc")
        if(NOT DEFINED LINKER)
            message(FATAL_ERROR "LINKER is not set")
        endif()
        set(object ${WORK_DIR}/StubExports.obj)
        run(${CXX} --target=i686-pc-windows-msvc ${compile_flags} -c ${SOURCE} -o ${object})
        run(${LINKER} /dll /noentry /nodefaultlib /machine:x86 /def:${DEF_FILE} ${object}
            /out:${dll})
    else()
        message(FATAL_ERROR "unknown TOOLCHAIN ${TOOLCHAIN}")
    endif()
    set(dll ${dll} PARENT_SCOPE)
endfunction()

if(NOT DEFINED DLL)
    build_stub_dll()
endif()

execute_process(COMMAND ${OBJDUMP} -p ${dll} RESULT_VARIABLE rc OUTPUT_VARIABLE headers)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${dll}")
endif()
if(NOT headers MATCHES "file format ${FORMAT}\n")
    message(FATAL_ERROR "not a ${FORMAT} Windows DLL:\n${headers}")
endif()

# The names follow the line "[Ordinal/Name Pointer] Table", one "[ n] name" a line.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([ \t]*\\[[ 0-9]+\\] [^\n]+\n)*"
    table "${headers}")
string(REGEX MATCHALL "[^\n]+" lines "${table}")
list(POP_FRONT lines)
set(found "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*\\[[ 0-9]+\\] " "" name "${line}")
    list(APPEND found "${name}")
endforeach()
list(SORT found)
set(expected DBSyncXE Ex_F_RMonitoramentoDiarioRastreabilidadeV8 LastErrorMessage LibExit
    SetEmpresa)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
message(STATUS "${dll} (${FORMAT}) exports exactly the five plain names")

# A 32-bit host declares the exports stdcall: each removes its own arguments from the stack
# (ret N), where a cdecl function would leave them to the caller and unbalance the host's stack.
# Each export's code is read from its address up to its first return.
if(NOT FORMAT STREQUAL "pei-i386")
    return()
endif()
set(argument_bytes_DBSyncXE 12)
set(argument_bytes_SetEmpresa 8)
set(argument_bytes_Ex_F_RMonitoramentoDiarioRastreabilidadeV8 8)
set(argument_bytes_LibExit 0)
set(argument_bytes_LastErrorMessage 0)

string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${headers}")
math(EXPR image_base "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
# "[ i] +base[ o] RVA Export RVA": the address of entry i, which a name's "[ i] name" refers to.
string(REGEX MATCHALL "\\[[ 0-9]+\\] \\+base\\[[ 0-9]+\\] [0-9a-fA-F]+ Export RVA" entries "${headers}")
foreach(entry IN LISTS entries)
    string(REGEX MATCH "^\\[[ ]*([0-9]+)\\] \\+base\\[[ 0-9]+\\] ([0-9a-fA-F]+)" _ "${entry}")
    set(rva_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
foreach(line IN LISTS lines)
    string(REGEX MATCH "^[ \t]*\\[[ ]*([0-9]+)\\] (.+)$" _ "${line}")
    set(name ${CMAKE_MATCH_2})
    if(NOT DEFINED rva_${CMAKE_MATCH_1})
        message(FATAL_ERROR "${name}: no entry ${CMAKE_MATCH_1} in the export address table")
    endif()
    math(EXPR start "${image_base} + 0x${rva_${CMAKE_MATCH_1}}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR stop "${start} + 0x800" OUTPUT_FORMAT HEXADECIMAL)
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --start-address=${start}
        --stop-address=${stop} ${dll} RESULT_VARIABLE rc OUTPUT_VARIABLE code)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} could not read the code of ${name}")
    endif()
    if(NOT code MATCHES "\t(repz )?ret[ ]*([^\n]*)\n")
        message(FATAL_ERROR "${name}: no return within 2 KiB of its start")
    endif()
    set(popped 0)
    if(CMAKE_MATCH_2 MATCHES "^\\$(0x[0-9a-fA-F]+)")
        math(EXPR popped "${CMAKE_MATCH_1}")
    endif()
    if(NOT popped EQUAL argument_bytes_${name})
        message(FATAL_ERROR "${name} removes ${popped} bytes of arguments from the stack, not "
            "${argument_bytes_${name}}: not stdcall")
    endif()
endforeach()
message(STATUS "each of the five removes its own arguments from the stack (stdcall)")
