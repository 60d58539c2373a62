# Configuration of the AAX deliverable. The vendor's SDK is not available on this platform, so the
# deliverable is built on a stand-in layer of our own (plugin/aax) that offers the AAX build's entry
# points, registration, parameters, chunk and processing as a plain C interface. It is built from the
# same sources as the VST3 deliverable: the shared code `Torvel` and the system's code `TorvelCore`.

set(TORVEL_AAX_DIR ${CMAKE_CURRENT_LIST_DIR}/aax)

# Category of the effect: dynamics (0x02) and harmonic (0x40).
set(TORVEL_AAX_CATEGORIES 0x42)

# The layer's classes, in a library of their own so that the tests can drive them directly.
add_library(TorvelAaxLayer STATIC
    ${TORVEL_AAX_DIR}/EffectDescriber.cpp
    ${TORVEL_AAX_DIR}/FrameworkSession.cpp
    ${TORVEL_AAX_DIR}/HostServices.cpp
    ${TORVEL_AAX_DIR}/InstanceInterface.cpp
    ${TORVEL_AAX_DIR}/LiveObject.cpp
    ${TORVEL_AAX_DIR}/ParameterDirectory.cpp
    ${TORVEL_AAX_DIR}/PluginInstance.cpp
    ${TORVEL_AAX_DIR}/PluginView.cpp
    ${TORVEL_AAX_DIR}/ProcessorFactory.cpp
    ${TORVEL_AAX_DIR}/ViewInterface.cpp)
target_include_directories(TorvelAaxLayer
    PUBLIC  ${TORVEL_AAX_DIR}
    PRIVATE $<TARGET_PROPERTY:Torvel,INCLUDE_DIRECTORIES>)
target_compile_definitions(TorvelAaxLayer
    PRIVATE $<TARGET_PROPERTY:Torvel,COMPILE_DEFINITIONS>
            TORVEL_AAX_CATEGORIES=${TORVEL_AAX_CATEGORIES})
target_compile_options(TorvelAaxLayer PRIVATE -Wall -Wextra)
set_target_properties(TorvelAaxLayer PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# The plug-in library: exports the entry points and nothing else.
add_library(Torvel_AAX MODULE ${TORVEL_AAX_DIR}/AcfEntryPoints.cpp)
target_include_directories(Torvel_AAX PRIVATE $<TARGET_PROPERTY:Torvel,INCLUDE_DIRECTORIES>)
target_compile_definitions(Torvel_AAX PRIVATE $<TARGET_PROPERTY:Torvel,COMPILE_DEFINITIONS>)
target_link_libraries(Torvel_AAX PRIVATE TorvelAaxLayer TorvelCore Torvel)
target_link_options(Torvel_AAX PRIVATE
    "-Wl,--no-undefined"
    "-Wl,--version-script=${TORVEL_AAX_DIR}/exports.map")
set_target_properties(Torvel_AAX PROPERTIES
    OUTPUT_NAME "${TORVEL_PRODUCT_NAME}"
    PREFIX ""
    SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${TORVEL_AAX_DIR}/exports.map"
    LIBRARY_OUTPUT_DIRECTORY
        "$<GENEX_EVAL:$<TARGET_PROPERTY:Torvel,LIBRARY_OUTPUT_DIRECTORY>>/AAX/${TORVEL_PRODUCT_NAME}.aaxplugin/Contents/${JUCE_TARGET_ARCHITECTURE}-linux")
add_dependencies(Torvel_All Torvel_AAX)
