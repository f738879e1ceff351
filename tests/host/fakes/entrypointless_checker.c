/* A library under the checker's role that lacks its entry point. */
__attribute__((visibility("default"))) int ConsisteOutraCoisa(const char *inscricao, const char *uf)
{
    (void)inscricao;
    (void)uf;
    return 0;
}
